#include <fcntl.h>
#include <sys/stat.h>

#include "duvu/common/platform/file/file.h"

namespace duvu::platform {

Result<File> OpenFile(const std::string& path, FileMode mode, FileAccess access) {
  const auto failure = [&](int code) {
    return Error("open " + path).Base(Error(std::error_code(code, std::generic_category())));
  };
  if (path.contains('\0')) return failure(EINVAL);

  const bool read = mode == FileMode::Read;
  const int flags = read ? O_RDONLY : O_WRONLY | O_CREAT | (mode == FileMode::Write ? O_TRUNC : O_APPEND);
  const bool secret = access == FileAccess::OwnerOnly;
  const mode_t permissions = secret ? 0600 : access == FileAccess::ByMask ? 0666 : 0644;
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, permissions);
  if (descriptor < 0) return failure(errno);
  File file(::fdopen(descriptor, read ? "r" : "w"));
  // A secret must not land in an older file that others can read, whether it empties it or adds to it.
  if (secret && !read && ::fchmod(descriptor, 0600) != 0) return failure(errno);
  return file;
}

}  // namespace duvu::platform
