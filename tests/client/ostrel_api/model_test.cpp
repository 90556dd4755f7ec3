/*
 * Reads JSON into the API's models and checks what is written back, or what the failure says. Two
 * helpers do the reading through `readJsonText`: one gives the rewritten JSON, the other only the
 * error text. The cases fix the order of keys, the defaults for absent lists, the refusal to
 * convert between kinds, the wording of errors, and the masking of secrets in errors and printed
 * models.
 */
#include <gmock/gmock.h>

#include "client/common/model_codec.h"
#include "client/ostrel_api/model/api_result.h"
#include "client/ostrel_api/model/replies.h"
#include "client/ostrel_api/model/router.h"
#include "tests/client/support/event_loop.h"

namespace tarvikvpn::api {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Gives the error text in place of JSON when reading fails, so that a failed comparison shows the
// reason.
template <class T>
QString rewritten(const char* text) {
  const auto model = readJsonText<T>(text);
  return model ? writeJsonText(*model) : model.error();
}

// An empty result means that the text was read, so a test that looks for a message also fails when
// bad input is accepted.
template <class T>
std::string failureOf(const QString& text) {
  const auto model = readJsonText<T>(text);
  return model ? "" : model.error().toStdString();
}

// `loadValue` is dropped, `nodes` as null and the absent `tags` both become empty lists, and
// `subTitle` moves behind the required keys.
TEST(Models, WriteRequiredKeysFirstAndReadNullAsAbsent) {
  EXPECT_EQ(
      rewritten<Group>(
          R"({"congestion":"low","subTitle":"تهران \"1\"","id":"i","name":"n","code":"c","param":"p",
      "flag":"f","country":"C","memberLevel":9999,"sort":-1,"nodes":null,"loadValue":3})"),
      R"({"id":"i","name":"n","code":"c","param":"p","flag":"f","country":"C","memberLevel":9999,"sort":-1,)"
      R"("nodes":[],"tags":[],"subTitle":"تهران \"1\"","congestion":"low"})");
  // The null `routers` disappears while the empty `apis` stays: for an optional list, absent and
  // empty are different.
  EXPECT_EQ(rewritten<UserDataResponse>(R"({"deviceId":"d","upgrade":null,"userConfig":{"authorization":"a"},
      "appConfig":{"routers":null,"apis":[],"statusIntervalSeconds":5}})"),
            R"({"userConfig":{"authorization":"a"},"userData":[],)"
            R"("appConfig":{"statusIntervalSeconds":5,"geoFiles":[],"apis":[]},)"
            R"("groups":{"normal":{"tags":[],"list":[]}},"deviceId":"d"})");
  EXPECT_EQ(
      rewritten<GetNodesResponse>("{}"),
      R"({"appConfig":{"directIps":[],"directDomains":[],"proxyIps":[],"proxyDomains":[]},"nodes":[]})");
  EXPECT_EQ(rewritten<StatusResponse>(R"({"any":1})"), "{}");
  EXPECT_EQ(writeJsonText(GuestLoginRequest{{10001, "p", "c", 130, "en", "d"}, "m", "o", FingerprintDatas{}}),
            R"({"productId":10001,"platform":"p","channel":"c","appVer":130,"lang":"en","deviceId":"d",)"
            R"("deviceModel":"m","deviceOs":"o","fingerprintRawDatas":{}})");
}

// Whole numbers written as `1.0` or `1e3` are refused as well, and so is 9223372036854775808, one
// more than a signed 64-bit integer can hold.
TEST(Models, ConvertNoKindIntoAnother) {
  for (const char* member :
       {R"("type":1.0)", R"("type":1e3)", R"("type":"1")", R"("type":9223372036854775808)",
        R"("type":1,"adSlot":5)", R"("type":1,"preload":"true")", R"("type":1,"preload":1)"}) {
    EXPECT_THAT(failureOf<ToponAdPlacement>(QString(R"({"adId":"a",%1})").arg(member)), HasSubstr("expected"))
        << member;
  }
  for (const char* text : {R"({"tags":[null]})", R"({"tags":"a"})", R"({"list":[[]]})", "[]"}) {
    EXPECT_THAT(failureOf<GroupList>(text), HasSubstr("expected")) << text;
  }
}

TEST(Models, NameWhatIsMissing) {
  EXPECT_EQ(failureOf<ApiResult<StatusResponse>>(R"({"errorCode":"1"})"),
            "Deserializing '{errorCode: 1}' to 'ApiResult<StatusResponse>' failed due to: "
            R"(Tried to construct class "ApiResult" with null for non-nullable field "success".)");
  // The nested fault wins over the missing `productId`.
  EXPECT_THAT(
      failureOf<UpdateUserDataRequest>("{}"),
      EndsWith(
          R"(Tried to build class "UpdateUserDataRequest" but nested builder for field "userdata" threw: )"
          R"(Tried to construct class "UserData" with null for non-nullable field "key".)"));
  // A quoted value is cut to 80 characters: of these 81, the first 77 stay and three dots follow.
  EXPECT_THAT(failureOf<Announce>('"' + QString(81, 'x') + '"'),
              HasSubstr('\'' + std::string(77, 'x') + "...'"));
}

// The last text is a JSON string that holds a cut-off piece of JSON, so masking cannot depend on
// parsing that content.
TEST(Models, NeverQuoteOrPrintASecret) {
  for (const char* text : {
           R"({"userConfig":{"authorization":"SECRET","memberLevel":"1"}})",
           R"({"userConfig":{"authorization":["SECRET"]}})",
           R"({"userConfig":[{"token":"SECRET"}]})",
           R"({"adConfig":{"topOn":{"appKey":"SECRET"}}})",
           R"("{\"data\":{\"password\": \"SECRET")",
       }) {
    EXPECT_THAT(failureOf<UserLoginResponse>(text), AllOf(HasSubstr("***"), Not(HasSubstr("SECRET"))))
        << text;
  }

  const UserConfig user{
      .authorization = "SECRET", .memberLevel = 3, .appFunctions = AppFunctions{UserPermissions{true}}};
  // Fields without a value are left out, whereas an empty list is printed, as `list=[]` below
  // shows.
  EXPECT_EQ(textForm(user),
            "UserConfig {\n  authorization=***,\n  memberLevel=3,\n  appFunctions=AppFunctions {\n"
            "    split=UserPermissions {\n      visible=true,\n    },\n  },\n}");
  EXPECT_EQ(textForm(GroupList{{"a", "b"}}), "GroupList {\n  tags=[a, b],\n  list=[],\n}");
}

}  // namespace
}  // namespace tarvikvpn::api
