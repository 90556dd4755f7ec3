#include <cstdio>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "duvu/common/encoding/base64.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/core/config.pb.h"
#include "duvu/main/commands/command.h"
#include "duvu/main/commands/flag_set.h"
#include "duvu/main/commands/tools.h"
#include "tests/support/temp_dir.h"

namespace duvu::main::commands {
namespace {

using testing::HasSubstr;

TEST(FlagSet, ParsesAsTheToolsWriteThem) {
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
    int64_t number;
    bool on;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases{
      {{}, "default", 3, false, {}},
      {{"-s", "a", "--t=5", "-on", "rest", "-s", "b"}, "a", 5, true, {"rest", "-s", "b"}},
      {{"--server=x=y", "-on=false", "--", "-t"}, "x=y", 3, false, {"-t"}},
      {{"-on", "-", "x"}, "default", 3, true, {"-", "x"}},
  };
  for (const Case& c : cases) {
    std::string text = "default";
    int64_t number = 3;
    bool on = false;
    FlagSet flags;
    flags.Text({"s", "server"}, &text);
    flags.Integer({"t", "timeout"}, &number);
    flags.Switch({"on"}, &on);
    ASSERT_TRUE(flags.Parse(c.arguments)) << testing::PrintToString(c.arguments);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(on, c.on);
    EXPECT_EQ(flags.Args(), c.left);
  }
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"-nosuch"}, {"-t", "x"}, {"-t"}, {"-on=maybe"}, {"---s", "a"}}) {
    int64_t number = 0;
    bool on = false;
    FlagSet flags;
    flags.Integer({"t"}, &number);
    flags.Switch({"on"}, &on);
    EXPECT_FALSE(flags.Parse(bad)) << testing::PrintToString(bad);
  }
}

TEST(FlagSet, Durations) {
  using namespace std::chrono;
  EXPECT_EQ(ParseDuration("240h").value(), hours(240));
  EXPECT_EQ(ParseDuration("1h30m").value(), minutes(90));
  EXPECT_EQ(ParseDuration("1.5s").value(), milliseconds(1500));
  EXPECT_EQ(ParseDuration("10ms").value(), milliseconds(10));
  EXPECT_EQ(ParseDuration("0").value(), nanoseconds(0));
  for (const char* bad : {"", "5", "h", "1x", "1h-2m"}) EXPECT_FALSE(ParseDuration(bad)) << bad;
}

TEST(KeyPair, MatchesTheVectorOfTheStandard) {
  // RFC 7748, section 6.1: Alice's keys.
  const Bytes private_key = {0x77, 0x07, 0x6d, 0x0a, 0x73, 0x18, 0xa5, 0x7d, 0x3c, 0x16, 0xc1,
                             0x72, 0x51, 0xb2, 0x66, 0x45, 0xdf, 0x4c, 0x2f, 0x87, 0xeb, 0xc0,
                             0x99, 0x2a, 0xb1, 0x77, 0xfb, 0xa5, 0x1d, 0xb9, 0x2c, 0x2a};
  const Bytes public_key = {0x85, 0x20, 0xf0, 0x09, 0x89, 0x30, 0xa7, 0x54, 0x74, 0x8b, 0x7d,
                            0xdc, 0xb4, 0x3e, 0xf7, 0x5a, 0x0d, 0xbf, 0x3a, 0x0d, 0x26, 0x38,
                            0x1a, 0xf4, 0xeb, 0xa4, 0xa9, 0x8e, 0xaa, 0x9b, 0x4e, 0x6a};
  Bytes clamped = private_key;
  clamped[0] &= 248;
  clamped[31] &= 127;
  for (const auto form : {encoding::Base64::kStandard, encoding::Base64::kRawUrl}) {
    const bool standard = form == encoding::Base64::kStandard;
    EXPECT_EQ(KeyPairText(encoding::EncodeBase64(private_key, form), standard),
              "Private key: " + encoding::EncodeBase64(clamped, form) +
                  "\nPublic key: " + encoding::EncodeBase64(public_key, form));
  }
}

TEST(ExitStatus, KeepsTheHighest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetExitStatus(2);
        Fatalf("late");
      },
      testing::ExitedWithCode(2), "late");
  EXPECT_EXIT(Fatalf("alone"), testing::ExitedWithCode(1), "alone");
}

class Convert : public testing::Test {
 protected:
  std::string Write(std::string_view name, std::string_view content) {
    const std::string path = (directory_.Path() / name).string();
    Must(platform::WriteFile(path, content));
    return path;
  }

  TempDir directory_;
};

TEST_F(Convert, TakesTheFirstDocumentWhole) {
  const std::string first = Write("a.json", R"({"port": 1080, "inbound": {"protocol": "socks"},
      "inbounds": [{"protocol": "http", "port": 1081}, {"protocol": "http", "port": 1082}]})");
  const std::string second = Write("b.json", R"({"outbounds": [{"protocol": "freedom"}]})");
  const std::string output = (directory_.Path() / "out.pb").string();
  {
    const platform::File file = platform::OpenFile(output, platform::FileMode::Write).value();
    RunConvert({first, second}, file.get());
  }
  core::Config config;
  ASSERT_TRUE(config.ParseFromString(platform::ReadFile(output).value()));
  EXPECT_EQ(config.inbound_size(), 3);
  EXPECT_EQ(config.outbound_size(), 1);
}

TEST_F(Convert, EndsWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [](std::vector<std::string> arguments) {
    ConvertCommand().Run(ConvertCommand(), arguments);
  };
  EXPECT_EXIT(run({}), testing::ExitedWithCode(1), "empty config list");
  EXPECT_EXIT(run({"missing.json"}), testing::ExitedWithCode(1),
              "failed to load missing.json: open missing.json");
  EXPECT_EXIT(run({Write("bad.json", "{")}), testing::ExitedWithCode(1), "Read config: .*bad.json");
}

}  // namespace
}  // namespace duvu::main::commands
