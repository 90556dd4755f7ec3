#include "ostrel_sdk/proxy/node_config.h"

#include <gmock/gmock.h>

#include "ostrel_sdk/proxy/error_codes.h"
#include "ostrel_sdk/utils/json_text.h"

namespace ostrel {
namespace {

using testing::HasSubstr;

constexpr std::string_view kInbounds = R"({
  "routing": {"rules": [{"outboundTag": "api"}], "domainMatcher": "##ROUTING_DOMAIN_MATCHER##"},
  "log": {"loglevel": "debug"}, "api": {"tag": "a&b"},
  "inbounds": [{"tag": "socks-in", "port": "##SOCKS_PORT##", "listen": "##SOCKS_LISTEN##"},
               {"tag": "http", "port": "##HTTP_PORT##", "listen": "##HTTP_LISTEN##"},
               {"tag": "api", "port": "##API_PORT##", "listen": "##API_LISTEN##"}, {"tag": "dns-in"}]})";

// The rules of the configuration built from a template with these members of `routing`.
std::string BuiltRules(const std::string& routing, const ProxyConnectorStartOptions& options) {
  const auto text = DoServerNodeBuildConfig(R"({"inbounds":[],"routing":{)" + routing + "}}", options);
  return WriteJson(ParseJson(text.value()).value().at_pointer("/routing/rules"));
}

const std::string kBothPlaceholders = R"("rules":["##ROUTING_RULES_DIRECT##","##ROUTING_RULES_PROXY##"])";

TEST(NodeConfig, KeepsOnlyTheInboundsAskedFor) {
  EXPECT_EQ(DoServerNodeBuildConfig(kInbounds, {.socksPort = 1080, .listenAddress = "::1"}).value(),
            R"({"inbounds":[{"listen":"::1","port":1080,"tag":"socks-in"}],"log":{"loglevel":"debug"},)"
            R"("routing":{"domainMatcher":"hybrid","rules":[]}})");
  EXPECT_EQ(DoServerNodeBuildConfig(
                kInbounds, {.httpPort = 8080, .apiPort = 10085, .listenAddress = "l", .logLevel = "none"})
                .value(),
            R"({"api":{"tag":"a\u0026b"},"inbounds":[{"listen":"l","port":0,"tag":"socks-in"},)"
            R"({"listen":"l","port":8080,"tag":"http"},{"listen":"l","port":10085,"tag":"api"}],)"
            R"("log":{"loglevel":"none"},"routing":{"domainMatcher":"hybrid","rules":[]}})");
}

TEST(NodeConfig, InsertedValuesStayValues) {
  const auto text = DoServerNodeBuildConfig(
      kInbounds, {.listenAddress = R"(","x":"##OUTBOUND_PROXY_SEND_THROUGH##)", .sendThrough = "10.0.0.2"});
  EXPECT_THAT(text.value(), HasSubstr(R"("listen":"\",\"x\":\"##OUTBOUND_PROXY_SEND_THROUGH##")"));
}

TEST(NodeConfig, GeneratesRules) {
  EXPECT_EQ(BuiltRules(kBothPlaceholders, {}),
            R"([{"ip":["127.0.0.1"],"outboundTag":"direct","type":"field"}])");
  EXPECT_EQ(BuiltRules(kBothPlaceholders, {.directIps = {"a"}, .directDomains = {"b"}, .proxyIps = {"c"}}),
            R"([{"ip":["a"],"outboundTag":"direct","type":"field"},)"
            R"({"domain":["b"],"outboundTag":"direct","type":"field"},)"
            R"({"ip":["c"],"outboundTag":"proxy","type":"field"}])");
  EXPECT_EQ(BuiltRules(kBothPlaceholders + R"(,"balancers":[1,{"tag":"proxy"}])",
                       {.proxyIps = {"c"}, .proxyDomains = {"d"}}),
            R"([{"balancerTag":"proxy","ip":["c"],"type":"field"},)"
            R"({"balancerTag":"proxy","domain":["d"],"type":"field"}])");
}

TEST(NodeConfig, DropsExtEntriesAndTheRulesTheyLeaveEmpty) {
  EXPECT_EQ(BuiltRules(R"("rules":[{"domain":["ext:a:b","geosite:cn"],"ip":[]},{"ip":["ext:a:b"],"port":1},)"
                       R"("##ROUTING_RULES_DIRECT##"])",
                       {.directIps = {"ext:a:b"}, .ignoreGeoExtFileRules = true}),
            R"([{"domain":["geosite:cn"],"ip":[]}])");
}

TEST(NodeConfig, RefusesMalformedTemplates) {
  for (const auto text :
       {"", "[]", R"({"log":{},"routing":{"rules":[]}})", R"({"log":{},"inbounds":[]})",
        R"({"inbounds":[],"routing":{"rules":[]}})", R"({"log":{},"inbounds":[{}],"routing":{"rules":[]}})",
        R"({"log":{},"inbounds":[],"routing":{"rules":[{"outboundTag":1}]}})",
        R"({"log":{},"inbounds":[],"routing":{"rules":[{"ip":[1]}]}})"}) {
    EXPECT_FALSE(DoServerNodeBuildConfig(text, {.logLevel = "info", .ignoreGeoExtFileRules = true})) << text;
  }
}

TEST(ErrorCode, IsPaddedToTwelveCharacters) {
  EXPECT_EQ(BuildErrorCode("1001", "").value(), "100100000000");
  EXPECT_EQ(BuildErrorCode("1002", "E42").value(), "100200000E42");
  EXPECT_EQ(BuildErrorCode("1002", "123456789").error().String(), "invalid subCode:123456789");
}

}  // namespace
}  // namespace ostrel
