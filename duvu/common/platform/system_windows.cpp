#include <windows.h>

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "duvu/common/platform/file/wide_windows.h"
#include "duvu/common/platform/system.h"

namespace duvu::platform {
namespace {

// The longest path, and also the longest value of a variable.
constexpr DWORD kLongest = 32768;

}  // namespace

const std::string_view kProgramSuffix = ".exe";

std::filesystem::path ToPath(std::string_view utf8) { return ToWide(utf8); }

std::string FromPath(const std::filesystem::path& path) { return FromWide(path.native()); }

std::filesystem::path ExecutablePath() {
  std::wstring path(kLongest, 0);
  path.resize(::GetModuleFileNameW(nullptr, path.data(), kLongest));
  return path;
}

std::optional<std::string> SystemEnv(const std::string& name) {
  const std::wstring key = ToWide(name);
  if (::GetEnvironmentVariableW(key.c_str(), nullptr, 0) == 0) return std::nullopt;
  std::wstring value(kLongest, 0);
  value.resize(::GetEnvironmentVariableW(key.c_str(), value.data(), kLongest));
  return FromWide(value);
}

void MakeStandardOutputBinary() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace duvu::platform
