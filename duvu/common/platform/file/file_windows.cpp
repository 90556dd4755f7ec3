#include <cerrno>

#include "duvu/common/platform/file/file.h"
#include "duvu/common/platform/file/wide_windows.h"

namespace duvu::platform {

Result<File> OpenFile(const std::string& path, FileMode mode, FileAccess) {
  const wchar_t* flags = mode == FileMode::Read ? L"rbN" : mode == FileMode::Write ? L"wbN" : L"abN";
  errno = EINVAL;
  File file(path.contains('\0') ? nullptr : ::_wfopen(ToWide(path).c_str(), flags));
  if (file) return file;
  const Error reason(std::error_code(errno, std::generic_category()));
  return Error("open " + path).Base(reason);
}

}  // namespace duvu::platform
