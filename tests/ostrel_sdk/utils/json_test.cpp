#include <gmock/gmock.h>

#include "ostrel_sdk/proxy/models/api_replies.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {
namespace {

TEST(JsonText, FreeValuesAreSortedEscapedAndHoldDoubles) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"b":4,"a":{"z":4.0,"Z":[]}})", R"({"a":{"Z":[],"z":4},"b":4})"},
      {"[0.1,-2.5,1e3,10085,1e21,9007199254740993]", "[0.1,-2.5,1000,10085,1e+21,9007199254740992]"},
      {R"("<a&b>\"\\\n\u0001é😀")", R"("\u003ca\u0026b\u003e\"\\\n\u0001é😀")"},
      {"\"a\xff\xe2\x82z\"", R"("a\ufffd\ufffd\ufffdz")"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(WriteJson(FreeJson(ParseJson(text).value())), expected);
}

TEST(JsonText, PrettyKeepsTheOrder) {
  EXPECT_EQ(JsonPretty(R"({"b":[],"a":[1,{}]})"),
            "{\n    \"b\": [],\n    \"a\": [\n        1,\n        {}\n    ]\n}");
  EXPECT_EQ(JsonPretty("{"), "");
  EXPECT_EQ(JsonPretty(std::string(100'000, '[')), "");
}

TEST(JsonText, SalvagesTheCompleteElements) {
  EXPECT_EQ(WriteJson(SalvageJsonArray("[\n {\"a\":1} ,\n {\"b\":[2]},\n {\"c\":")),
            R"([{"a":1},{"b":[2]}])");
  EXPECT_EQ(WriteJson(SalvageJsonArray(R"([{"a":1}])")), R"([{"a":1}])");
  for (const auto text : {"", "[", "[]", "{}", "[x"}) EXPECT_TRUE(SalvageJsonArray(text).empty()) << text;
}

TEST(JsonText, IntegerMembers) {
  const json::object object{{"whole", 10}, {"low", -3.9}, {"text", "10"}, {"null", nullptr}};
  EXPECT_EQ(GetMapIntValue(object, "whole", 7).value(), 10);
  EXPECT_EQ(GetMapIntValue(object, "low", 7).value(), -3);
  EXPECT_EQ(GetMapIntValue(object, "absent", 7).value(), 7);
  EXPECT_EQ(GetMapIntValue(object, "text", 7).error().String(), "invalid type, key:text");
  EXPECT_FALSE(GetMapIntValue(object, "null", 7));
}

TEST(JsonRecord, ReadsLenientlyAndWritesInDeclaredOrder) {
  const auto reply = JsonUnmarshal<ApiRouterGetNodesResp>(
      R"({"DATA":{"nodes":[null,{"ID":"n","pingOffset":-5,"pingTimeout":9,"config":null}]},"Success":true,"x":1})");
  EXPECT_EQ(JsonMarshal(reply.value()),
            R"({"errorMessage":"","errorCode":"","success":true,"data":{"appConfig":{"directIps":[],)"
            R"("directDomains":[],"proxyIps":[],"proxyDomains":[]},"nodes":[{"id":"n","serverAddress":"",)"
            R"("pingUrl":"","pingOffset":-5,"measureUrl":"","config":""}]}})");
}

TEST(JsonRecord, RefusesWrongKinds) {
  for (const auto text : {"[]", R"({"id":1})", R"({"loadValue":1.5})", R"({"loadValue":"1"})",
                          R"({"nodes":{}})", R"({"loadValue":9223372036854775808})", "{} x"}) {
    EXPECT_FALSE(JsonUnmarshal<ProxyServerGroup>(text)) << text;
  }
  EXPECT_EQ(JsonUnmarshal<ProxyServerGroup>(R"({"nodes":[{"id":3}]})").error().String(),
            "nodes: id: expected a string, found number");
}

TEST(Timestamp, KeepsItsOffsetAndDropsTrailingZeros) {
  EXPECT_EQ(Timestamp{}.String(), "0001-01-01T00:00:00Z");
  const auto time = Timestamp::Parse("1970-01-01T03:30:01.250+03:30").value();
  EXPECT_EQ(time.seconds.time_since_epoch().count(), 1);
  EXPECT_EQ(time.String(), "1970-01-01T03:30:01.25+03:30");
  EXPECT_EQ(Timestamp::Parse("2024-02-29T23:59:59-00:30").value().String(), "2024-02-29T23:59:59-00:30");
  const auto now = Timestamp::Now();
  EXPECT_EQ(Timestamp::Parse(now.String()), now);
  for (const auto text :
       {"", "2023-02-29T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:00:00", "2024-01-01T00:00:00.Z"}) {
    EXPECT_FALSE(Timestamp::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace ostrel
