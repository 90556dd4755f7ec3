/*
 * Checks how a call moves along the list of API servers. A server that cannot be reached, or that
 * refuses with code 100, passes the call on to the next, while another code ends it. The list
 * stored in the preferences comes before the one in the settings, and the listener sees one
 * ApiStat per attempt.
 */
#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

struct FailoverTest : AppTest {
  FailoverTest() {
    // In this order a login meets a dead server, then one that the test scripts, then the working
    // one. The app is recreated to take up the list, and the listener must be set on the new
    // repositories.
    settings.apiBaseUrls = {kDeadServer, first.url() + "/api/v1.0", service.url()};
    recreate();
    repositories().auth.apiStatListener = [this](const ApiStat& stat) { attempts += stat; };
  }

  auto login() { return finish(repositories().auth.login({}, "ada@example.org", "abc", {}, "{}")); }

  ScriptedServer first;
  QList<ApiStat> attempts;
};

TEST_F(FailoverTest, TheServerThatAnswersMovesToTheFront) {
  first.answers[kLogin] = Answer::refusal("100");
  ASSERT_TRUE(login());
  // The server that answered comes first; the others keep their order behind it.
  EXPECT_EQ(preferences().appApis(), (QStringList{service.url(), kDeadServer, first.url() + "/api/v1.0"}));
  ASSERT_EQ(attempts.size(), 3);
  EXPECT_FALSE(attempts[0].success || attempts[0].errorCode);
  EXPECT_EQ(attempts[0].errorMessage, "Failure");
  EXPECT_TRUE(attempts[2].success);
  EXPECT_EQ(
      service.waitFor(kLogin).body,
      R"({"productId":10001,"platform":"unknown","channel":"unknown","appVer":0,"lang":"en","deviceId":"",)"
      R"("deviceModel":"unknown","deviceOs":"unknown","username":"ada@example.org",)"
      R"("password":"900150983cd24fb0d6963f7d28e17f72","fingerprintRawDatas":)"
      R"({"keychain":"","googleID":"","gsfID":"","mediaID":"","androidID":""},"deviceInfo":"{}"})");

  // Starts with the working server at once, so 3 attempts become 4.
  ASSERT_TRUE(login());
  EXPECT_EQ(attempts.size(), 4);
}

TEST_F(FailoverTest, AnyOtherCodeEndsTheCall) {
  first.answers[kLogin] = Answer::refusal("2002", "unknown");
  EXPECT_EQ(login().error(), (Failure{"2002", "unknown"}));
  EXPECT_EQ(attempts.last().errorCode, "2002");
  first.answers[kLogin] = {};
  EXPECT_EQ(login().error(), (Failure{"104", "Empty ApiResult data"}));
  EXPECT_TRUE(service.requests.isEmpty());
  EXPECT_FALSE(preferences().appApis());
}

TEST_F(FailoverTest, NoServerAtAllIsSaidInTheUsersWords) {
  // The second entry is not even a URL; it counts as one more server that fails.
  preferences().setAppApis({kDeadServer, "no address"});
  EXPECT_EQ(login().error(), (Failure{"100", "No available networks."}));
  EXPECT_EQ(finish(repositories().auth.sendVerifyCode({}, "a@b.cd", kVerifyRegistration)).error(),
            (Failure{"100", "Failed to retrieve verification code."}));
}

}  // namespace
}  // namespace tarvikvpn::testing
