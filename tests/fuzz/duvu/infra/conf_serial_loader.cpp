// A configuration as JSON, TOML and YAML, loaded as a core would load it. The asset directory is an empty one
// of its own, so that what the text names on the disk is not found.

#include "duvu/infra/conf/serial/loader.h"
#include "tests/fuzz/support/asset_directory.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::infra::conf::serial;

namespace {

std::string directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  directory = fuzz::MakeAssetDirectory();
  return directory.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::TextOf(data, size);
  (void)LoadJSONConfig(text);
  (void)LoadTOMLConfig(text);
  (void)LoadYAMLConfig(text);
  return 0;
}
