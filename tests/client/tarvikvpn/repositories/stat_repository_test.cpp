/*
 * Checks what the statistics repository sends: encrypted ad events and the results of connections.
 * The ad tests use the repository of a whole app, whose service address comes with the served
 * reply. The last test builds a repository of its own with a result already pending and moves the
 * test clock to trigger each attempt.
 */
#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

struct StatTest : AppTest {
  // The key has to be in the settings before the rebuild, and the reply has to be served before a
  // test signs in.
  StatTest() {
    settings.statKey = CipherKey::random();
    recreate();
    auto reply = sampleReply();
    reply.appConfig.adStatEventApiUrl = service.url() + "/ad";
    reply.userConfig.registTime = "2024-01-01T00:00:00Z";
    serve(reply);
  }
};

TEST_F(StatTest, AdEventsAreEncrypted) {
  repositories().stat.updateDeviceInfo(400.9, 760, 1);
  start();
  signIn();
  repositories().stat.uploadAdInfo("ad_click", "", "card-1");

  const SeenRequest seen = service.waitFor("/ad");
  EXPECT_TRUE(seen.head.contains("\r\napp: tarvik\r\n"));
  // The comparison of the whole text fixes the order of the fields too. The width 400.9 is cut to
  // 400. Request time 1700000000 is 22:13 UTC, which the offset of 12600 seconds moves to hour 1.
  // The registration time is 1704067200 plus the same offset.
  EXPECT_EQ(
      Crytpo::decrypt(seen.body, *settings.statKey).value(),
      R"({"event":"ad_click","event_msg":"","ecpm":0.0,"platform":"internal_ad","ad_type":null,)"
      R"("media_platform":"topon","media_slot_id":null,"slot_id":null,"load_time":0,"is_vpn_ad":false,)"
      R"("ad_placement_code":"card-1","platform_app_id":null,"country_code":"US","vc":123,"vn":"1.2.3",)"
      R"("google_id":null,"android_id":null,"mac":"02:00:00:00:00:01","model":null,"brand":null,)"
      R"("os_rom":"16384","os_type":"desktop-windows","de_width":400,"de_height":760,"density":"1.0",)"
      R"("de_version":null,"boot_time":null,"request_time":1700000000,"hour":1,"timezone_offset":12600,)"
      R"("adb":null,"network":"ethernet","wifi_proxy":false,"is_vpn":false,"sim":null,"language":"en",)"
      R"("register_time":1704079800,"user_id":"42"})");
}

TEST_F(StatTest, WithoutAKeyAdEventsAreDropped) {
  settings.statKey.reset();
  recreate();
  start();
  signIn();
  finish(repositories().stat.uploadAdInfo("ad_click", "", "card-1"));
  // The upload and a later refresh are both finished before the count, since a zero taken too
  // early would prove nothing.
  finish(blocs().auth.onRefresh());
  EXPECT_EQ(service.count("/ad"), 0);
}

TEST_F(StatTest, TheProxyCheckRunsOnWifiOnly) {
  service.answers["/page"] = {.status = 403};
  // The same 403 answer gives false on the initial connection and true on Wi-Fi.
  EXPECT_FALSE(finish(repositories().stat.checkProxySettings()));
  native.connection = ConnectionType::wifi;
  EXPECT_TRUE(finish(repositories().stat.checkProxySettings()));
  service.answers.remove("/page");
  EXPECT_FALSE(finish(repositories().stat.checkProxySettings()));
}

TEST_F(StatTest, PendingResultsStayUntilTheyAreAcceptedAndPrintNoSecret) {
  TaskScope tasks(clock);
  StatRepository stat(tasks, native, repositories().vpn, settings,
                      {{.startId = "a#@#1", .nodes = QList<Nodes>{{.id = "n1", .config = kNodeConfig}}}});
  QStringList submissions;
  stat.submissionListener = [&](const QString& text) { submissions += text; };
  stat.setup(kSessionToken, {}, kDeadServer, "42");

  // Without a connection the interval passes with no attempt, and the result stays pending.
  native.connection = ConnectionType::none;
  clock.advance(30s);
  EXPECT_TRUE(submissions.isEmpty());
  native.connection = ConnectionType::ethernet;
  clock.advance(30s);
  eventually([] { return printed().contains("_submitVpnStat error: "); });

  stat.setup(kSessionToken, {}, service.url(), "42");
  // A setup without an address keeps the one set just before, as the next submission reaches the
  // service.
  stat.setup(kSessionToken, {}, std::nullopt, "42");
  clock.advance(30s);
  eventually([] { return printed().contains("data: "); });
  clock.advance(30s);
  // One attempt failed and one was accepted; the last interval found nothing left to send.
  EXPECT_EQ(submissions.size(), 2);

  const json::value body = service.waitFor("/stat/connect").json();
  EXPECT_EQ(body.at("authorization"), kSessionToken);
  EXPECT_EQ(body.at("logs").at(0).at("startId"), "a#@#1");
  EXPECT_FALSE((printed() + submissions.join("")).contains(kSessionToken));
  EXPECT_FALSE((printed() + jsonText(body)).contains(kNodeConfig));
}

}  // namespace
}  // namespace tarvikvpn::testing
