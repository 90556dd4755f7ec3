// A routing data file, as the lists of address ranges and of domains are looked up in it.
#include <fstream>

#include "duvu/infra/conf/geodata.h"
#include "tests/fuzz/support/asset_directory.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/quiet_protobuf.h"

using namespace duvu;
using namespace duvu::infra::conf;

namespace {

std::string directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  directory = fuzz::MakeAssetDirectory();
  return directory.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(directory + "/data.dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  (void)LoadIP("data.dat", "CN");
  (void)LoadGeositeWithAttr("data.dat", "CN");
  (void)LoadGeositeWithAttr("data.dat", "CN@ads@!cn");
  return 0;
}
