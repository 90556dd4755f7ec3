// An empty asset directory of the fuzzer's own, removed at exit, so that what an input names on the disk is
// looked for there and nowhere else.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "duvu/common/platform/platform.h"

namespace duvu::fuzz {

// Empty when the directory could not be made; LLVMFuzzerInitialize then gives up.
inline std::string MakeAssetDirectory() {
  static std::string directory;
  char made[] = "/tmp/fuzz-assets.XXXXXX";
  if (!mkdtemp(made)) return "";
  directory = made;
  std::atexit([] { std::filesystem::remove_all(directory); });
  platform::OverrideEnv("duvu.location.asset", directory);
  return directory;
}

}  // namespace duvu::fuzz
