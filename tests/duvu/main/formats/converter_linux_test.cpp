#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/platform/platform.h"
#include "duvu/main/confloader/external/external.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::main::confloader::external {
namespace {

using test::ErrorText;
using testing::HasSubstr;

CO_TEST(Converter, RunsTheControlTool) {
  const TempDir directory;
  platform::OverrideEnv("duvu.location.tool", directory.Path().string());
  const std::string tool = platform::GetToolLocation("vara");
  EXPECT_THAT(ErrorText(co_await ExtConfigLoader({}, "")), HasSubstr("vara doesn't exist"));

  Must(platform::WriteFile(
      tool, "#!/bin/sh\n[ $# = 2 ] || { echo ' no files ' >&2; exit 3; }\necho \"$1|$2\"; cat"));
  EXPECT_THAT(ErrorText(co_await ExtConfigLoader({}, "")), HasSubstr("failed to start vara"));

  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_THAT(ErrorText(co_await ExtConfigLoader({}, "")),
              HasSubstr("failed to execute vara: \nno files > exit status 3"));
  const std::string input(1 << 20, 'x');
  EXPECT_TRUE(CO_VALUE_OF(co_await ExtConfigLoader({"a $b"}, input)) == "convert|a $b\n" + input);
}

}  // namespace
}  // namespace duvu::main::confloader::external
