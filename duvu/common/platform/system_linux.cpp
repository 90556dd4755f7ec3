#include <cstdlib>

#include "duvu/common/platform/system.h"

namespace duvu::platform {

const std::string_view kProgramSuffix = "";

std::filesystem::path ToPath(std::string_view utf8) { return utf8; }

std::string FromPath(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path ExecutablePath() {
  std::error_code unknown;
  return std::filesystem::read_symlink("/proc/self/exe", unknown);
}

std::optional<std::string> SystemEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void MakeStandardOutputBinary() {}

}  // namespace duvu::platform
