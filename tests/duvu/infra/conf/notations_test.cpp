/*
 * Checks that TOML and YAML texts give the same records as their JSON counterpart, that a failure
 * names the step it came from, and that YAML aliases can't grow without bound. The comparisons are
 * made on the output of Show, with the JSON result as the reference.
 */
#include "tests/duvu/infra/conf/expectations.h"

namespace duvu::infra::conf {
namespace {

TEST(Notations, BuildTheSameRecords) {
  const std::string expected = Load(
      "{'inbounds':[{'tag':'1','protocol':'socks','port':16,'settings':{'udp':true}},{'tag':'b','protocol':'"
      "socks','port':16,'settings':{'udp':true}}],'policy':{'levels':{'0':{'connIdle':5}}}}");
  // Without this the comparisons below could also pass on three equal error texts.
  ASSERT_THAT(expected, testing::HasSubstr("udp_enabled: true"));
  // 0x10 must arrive as 16 and 5.0 as the whole number 5.
  EXPECT_EQ(Show(serial::LoadTOMLConfig(R"(
inbounds = [{ tag = "1", protocol = "socks", port = 0x10, settings.udp = true },
            { tag = "b", protocol = "socks", port = 16, settings.udp = true }]
[policy.levels.0]
connIdle = 5.0
)")),
            expected);
  // The merge key copies the first entry but leaves the tag 'b' written beside it. The bare 0 must
  // become a text key, and the null stats must leave no record.
  EXPECT_EQ(Show(serial::LoadYAMLConfig(R"(
Inbounds:
  - &first { tag: "1", protocol: socks, port: 0x10, settings: { udp: true } }
  - { tag: b, <<: *first }
stats: ~
policy:
  levels:
    0: { connIdle: 5 }
)")),
            expected);
}

TEST(Notations, ReportTheirOwnErrors) {
  using testing::HasSubstr;
  EXPECT_THAT(Show(serial::LoadTOMLConfig("a = ")), HasSubstr("failed to convert toml to map"));
  // Infinity is valid TOML but has no JSON form, so the second step fails.
  EXPECT_THAT(Show(serial::LoadTOMLConfig("a = inf")), HasSubstr("failed to convert map to json"));
  EXPECT_THAT(Show(serial::LoadTOMLConfig("[api]\nday = 2020-01-01")),
              HasSubstr("failed to parse toml config"));
  EXPECT_THAT(Show(serial::LoadYAMLConfig("a: [")), HasSubstr("failed to convert yaml to json"));
  EXPECT_THAT(Show(serial::LoadYAMLConfig("api: {}")), HasSubstr("failed to parse yaml config"));
}

TEST(Notations, YamlAliasesCannotRunAway) {
  // The alias stands inside its own anchor, so opening it would never end.
  EXPECT_THAT(Show(serial::LoadYAMLConfig("a: &a [*a]")), testing::HasSubstr("nested too deeply"));
  std::string bomb = "a0: &a0 " + std::string(100'000, 'x');
  // Each level names the one before it twice, so a40 would open into 2^40 copies of the 100,000
  // characters.
  for (int i = 0; i < 40; ++i) bomb += Concat("\na", i + 1, ": &a", i + 1, " [*a", i, ", *a", i, "]");
  EXPECT_THAT(Show(serial::LoadYAMLConfig(bomb)), testing::HasSubstr("too large"));
}

}  // namespace
}  // namespace duvu::infra::conf
