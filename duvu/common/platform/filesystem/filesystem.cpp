/*
 * Reads and writes whole files through C streams. The functions that are given a stream leave it
 * open and return the bare system error; those that take a path close the file and add the path to
 * the error.
 */
#include "duvu/common/platform/filesystem/filesystem.h"

#include <cerrno>

#include "duvu/common/platform/platform.h"

namespace duvu::platform {
namespace {

// Must come straight after the failed call, before another one changes errno.
Error LastError() { return Error(std::error_code(errno, std::generic_category())); }

}  // namespace

Result<std::string> ReadToEnd(std::FILE* file) {
  std::string content;
  char block[16384];
  while (const size_t got = std::fread(block, 1, sizeof block, file)) content.append(block, got);
  // fread gives 0 at the end and on an error alike, so only this tells them apart. What was read
  // before an error is dropped.
  if (std::ferror(file)) return LastError();
  return content;
}

Result<std::string> ReadFile(const std::string& path) {
  const File file = TRY(OpenFile(path, FileMode::Read));
  auto content = ReadToEnd(file.get());
  if (!content) return Error("read " + path).Base(content.error());
  return content;
}

Result<std::string> ReadAsset(std::string_view name) { return ReadFile(GetAssetLocation(name)); }

Result<> WriteAll(std::FILE* file, std::string_view content) {
  // fwrite returns 0 for an empty item, which would look like a failure. The content goes as one
  // item, so a partial write counts as none.
  const bool written = content.empty() || std::fwrite(content.data(), content.size(), 1, file) == 1;
  // Flushed here because a failure to write the buffered rest would otherwise show only in fclose,
  // whose result CloseFile ignores.
  if (!written || std::fflush(file) != 0) return LastError();
  return {};
}

Result<> WriteFile(const std::string& path, std::string_view content, FileAccess access) {
  const File file = TRY(OpenFile(path, FileMode::Write, access));
  const Result<> written = WriteAll(file.get(), content);
  if (!written) return Error("write " + path).Base(written.error());
  return {};
}

}  // namespace duvu::platform
