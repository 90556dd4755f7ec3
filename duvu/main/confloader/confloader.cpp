#include "duvu/main/confloader/confloader.h"

#include "duvu/common/async/off_loop.h"
#include "duvu/common/log/log.h"
#include "duvu/common/platform/filesystem/filesystem.h"

namespace duvu::main::confloader {

Task<Result<std::string>> LoadConfig(std::string source) {
  if (file_loader) return file_loader(std::move(source));
  LogInfo("external config module not loaded, reading from stdin");
  return ReadStandardInput();
}

Task<Result<std::string>> ReadStandardInput() {
  return OffLoop([] { return platform::ReadToEnd(stdin); });
}

}  // namespace duvu::main::confloader
