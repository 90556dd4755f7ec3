#include "ostrel_sdk/utils/files.h"

#include <cerrno>

#include "duvu/common/crypto/hash.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/system.h"

namespace ostrel {
namespace {

using platform::FileMode;
using platform::ToPath;

Result<> ForEachPiece(std::FILE* file, auto take) {
  char piece[32 * 1024];
  while (const size_t size = std::fread(piece, 1, sizeof piece, file))
    TRY(take(std::string_view(piece, size)));
  if (std::ferror(file)) return Error(std::error_code(errno, std::generic_category()));
  return {};
}

}  // namespace

Result<> RenameIntoPlace(const std::string& path) {
  std::error_code error;
  std::filesystem::rename(ToPath(TemporaryPath(path)), ToPath(path), error);
  if (error) return Fail("rename to ", path).Base(Error(error));
  return {};
}

void DiscardTemporary(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(ToPath(TemporaryPath(path)), ignored);
}

Result<std::string> FileMd5(const std::string& path) {
  const platform::File file = TRY(platform::OpenFile(path, FileMode::Read));
  crypto::Md5 md5;
  TRY(ForEachPiece(file.get(), [&](std::string_view piece) -> Result<> {
    md5.Write(AsBytes(piece));
    return {};
  }));
  return encoding::EncodeHex(md5.Sum());
}

std::string AssetPath(const std::string& name) {
  return ToPath(name).is_absolute() ? name : "assets/" + name;
}

Result<std::string> AssetFileMd5(const std::string& name) { return FileMd5(AssetPath(name)); }

Result<int64_t> AssetFileCopy(const std::string& name, const std::string& destination) {
  const platform::File from = TRY(platform::OpenFile(AssetPath(name), FileMode::Read));
  const platform::File to = TRY(platform::OpenFile(destination, FileMode::Write));
  int64_t copied = 0;
  TRY(ForEachPiece(from.get(), [&](std::string_view piece) {
    copied += std::ssize(piece);
    return platform::WriteAll(to.get(), piece);
  }));
  return copied;
}

}  // namespace ostrel
