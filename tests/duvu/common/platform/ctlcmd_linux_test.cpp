#include <filesystem>
#include <fstream>

#include "duvu/common/log/log.h"
#include "duvu/common/platform/ctlcmd/ctlcmd.h"
#include "duvu/common/platform/platform.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::platform::ctlcmd {
namespace {

// Stands in for the control tool, which is not ours to ship.
constexpr std::string_view kStandIn = R"(#!/bin/sh
case "$1" in
  echo) cat ;;
  warn) echo careful >&2; echo "ok $2" ;;
  fail) echo "  no such thing  " >&2; exit 3 ;;
  mute) exit 4 ;;
esac
)";

struct Lines final : log::Handler {
  void Handle(const log::Message& message) override { lines.push_back(message.String()); }
  std::vector<std::string> lines;
};

CO_TEST(Vara, RunsFromTheToolDirectoryAndReportsWhatItSays) {
  const TempDir tools;
  OverrideEnv("duvu.location.tool", tools.Path().string());
  EXPECT_EQ(test::ErrorText(co_await ctlcmd::Run({"echo"})),
            "common/platform/ctlcmd: vara doesn't exist > No such file or directory");

  const std::filesystem::path vara = tools.Path() / "vara";
  std::ofstream(vara) << kStandIn;
  EXPECT_EQ(test::ErrorText(co_await ctlcmd::Run({"echo"})),
            "common/platform/ctlcmd: failed to start vara > Permission denied");
  std::filesystem::permissions(vara, std::filesystem::perms::owner_all);

  const auto lines = std::make_shared<Lines>();
  {
    const log::Registration registration(lines);
    EXPECT_EQ(co_await ctlcmd::Run({"echo"}, "in\nput"), "in\nput");
    EXPECT_EQ(co_await ctlcmd::Run({"warn", "two words"}), "ok two words\n");
  }
  EXPECT_THAT(lines->lines, testing::ElementsAre(testing::EndsWith("<vara message> \ncareful")));
  EXPECT_EQ(test::ErrorText(co_await ctlcmd::Run({"fail"})),
            "common/platform/ctlcmd: failed to execute vara: \nno such thing > exit status 3");
  EXPECT_EQ(test::ErrorText(co_await ctlcmd::Run({"mute"})),
            "common/platform/ctlcmd: failed to execute vara > exit status 4");
  OverrideEnv("duvu.location.tool", std::nullopt);
}

}  // namespace
}  // namespace duvu::platform::ctlcmd
