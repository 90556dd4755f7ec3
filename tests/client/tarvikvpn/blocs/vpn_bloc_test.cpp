#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

using enum OstrelXStatus;

constexpr char kAddLog[] = "/api/logger_service_add_log";

struct VpnBlocTest : AppTest {
  VpnBlocTest() {
    auto reply = sampleReply();
    reply.appConfig.directDomains = QStringList{"bank.example", "logs.example"};
    reply.appConfig.appLogUrls = QStringList{"https://logs.example:8443"};
    serve(reply);
    start();
    signIn();
  }

  const VpnState& state() { return blocs().vpn.state(); }

  void failWith(const QString& groupId, const QString& serverCode) {
    reportResult(beginConnect(groupId),
                 QString(R"("success":false,"errorCode":"100200000001","errorMessage":"router server error",
                            "routers":[{},{"serverErrorCode":"%1","serverErrorMessage":"no"}])")
                     .arg(serverCode));
    clock.endWaitOf(500ms);
    eventually([&] { return state().connectError.isNotEmpty() || state().serverError.isNotEmpty(); });
  }
};

TEST_F(VpnBlocTest, SendsTheConnectOptions) {
  beginConnect("a");
  EXPECT_EQ(
      engine.waitFor(kConnectorStart).body,
      QString(
          R"({"startId":"a#@#1700000000000","assetDir":"%1/geo_files","routerApiTimeout":6,)"
          R"("routerApiMaxRetryCount":4,"serverNodeMeasureTimeout":6,"serverNodeMaxRetryCount":4,)"
          R"("storeFileDir":"%1","routerApiUrls":[{"url":"https://router.example"}],"routerHttpPostData":)"
          R"({"productId":"20002","platform":"desktop-windows","channel":"windows","appVer":123,"lang":"en",)"
          R"("deviceid":"device-1","authorization":"s3ssion-t0ken","groupParam":"param-a","fetchCount":4},)"
          R"("directIps":[],"directDomains":["bank.example","logs.example","127.0.0.1"],)"
          R"("listenAddress":"127.0.0.1","logLevel":null,"socksPort":%2,"proxyServiceStartOptions":)"
          R"({"useSystemDialer":null,"logOutput":null,"logFilePath":"%1/ost_core_log","logFileMaxLines":300,)"
          R"("networkStatusDetect":{"interval":3,)"
          R"("checkUrls":"https://one.example/generate_204,http://two.example/ncsi.txt"}},"scriptSource":""})")
          .arg(settings.dataDir)
          .arg(engine.port()));
}

TEST_F(VpnBlocTest, OfTwoQuickCommandsOnlyTheSecondConnects) {
  connect("a");
  blocs().vpn.add(ConnectVPN{.group = {.id = "b"}});
  blocs().vpn.add(ConnectVPN{.group = {.id = "c"}});
  waitForStatus(disconnected);
  EXPECT_TRUE(blocs().vpn.connectPending());
  eventually([&] {
    clock.advance(10ms);
    return engine.count(kConnectorStart) == 2;
  });
  const QString startId = toQString(engine.waitFor(kConnectorStart, 2).json().at("startId").as_string());
  EXPECT_TRUE(startId.startsWith("c#@#"));
  reportResult(startId);
  clock.endWaitOf(500ms);
  waitForStatus(connected);
  EXPECT_EQ(engine.count(kConnectorStart), 2);
  EXPECT_FALSE(blocs().vpn.connectPending());
}

Task<bool> answerLater(TaskScope& tasks, bool answer) {
  co_await tasks.sleep(3s);
  co_return answer;
}

TEST_F(VpnBlocTest, ARefusingHookOrADisconnectDuringTheHookStopsTheConnect) {
  const StateLog log(blocs().vpn);
  for (const bool answer : {false, true}) {
    blocs().vpn.hooks.beforeConnectTrigger = [&] { return answerLater(root->tasks, answer); };
    blocs().vpn.add(ConnectVPN{});
    if (answer) blocs().vpn.add(DisconnectVPN{});
    clock.advance(3s);
  }
  EXPECT_TRUE(log.states.isEmpty());
}

TEST_F(VpnBlocTest, WithoutRoutersNothingHappensAndWithoutAPortItFails) {
  native.port.reset();
  blocs().vpn.add(ConnectVPN{});
  EXPECT_EQ(status(), configError);

  blocs().vpn.updateConfig({});
  blocs().vpn.add(ConnectVPN{});
  EXPECT_EQ(status(), configError);
}

TEST_F(VpnBlocTest, TurnsTotalsIntoRates) {
  connect("a");
  const std::pair<WindowsNetworkSpeed, WindowsNetworkSpeed> totalsAndRates[] = {
      {{100, 10}, {100, 10}}, {{150, 10}, {50, 10}}, {{20, 11}, {20, 1}}};
  for (const auto& [totals, rates] : totalsAndRates) {
    engine.answers["/api/query_proxy_traffic_stats"] =
        Answer::success(QString(R"({"downlink":%1,"uplink":%2})").arg(totals.downlink).arg(totals.uplink));
    clock.advance(1s);
    eventually([&] { return state().lastWindowsNetworkSpeed == totals; });
    EXPECT_EQ(state().windowsNetworkSpeed, rates);
  }
}

TEST_F(VpnBlocTest, CountsOutages) {
  const auto after = [&](int number) {
    engine.push(
        QString(R"({"type":"proxy_network_status_changed","data":{"networkStatus":%1}})").arg(number));
    return std::tuple(state().online, state().offlineCount, state().localOnline, state().localOfflineCount);
  };
  EXPECT_EQ(after(1), std::tuple(false, 1, true, 0));
  EXPECT_EQ(after(1), std::tuple(false, 2, true, 0));
  EXPECT_EQ(after(2), std::tuple(false, 0, false, 1));
  EXPECT_EQ(after(0), std::tuple(true, 0, true, 0));
}

TEST_F(VpnBlocTest, ARouterRefusalAboutTheAccountDataBecomesTheServerError) {
  failWith("a", "52004");
  EXPECT_EQ(status(), configError);
  EXPECT_EQ(state().serverError, (Failure{"52004", "no"}));
  EXPECT_FALSE(state().connectError.isNotEmpty());
  EXPECT_EQ(engine.count(kTunStart), 0);
}

TEST_F(VpnBlocTest, OtherRouterRefusalsGoToTheErrorHolder) {
  const StateLog errors(blocs().err);
  failWith("gone", "41007");
  EXPECT_EQ(state().connectError, (Failure{"null-100200000001", "router server error"}));
  EXPECT_EQ(errors.states.value(0), (ErrorState{ErrorState::Kind::alertToLogin, {"41007", "no"}}));
}

TEST_F(VpnBlocTest, LogsEachResultWithoutASecret) {
  failWith("a", "1");
  EXPECT_EQ(state().connectError.code, "A-100200000001");
  const json::value record = engine.waitFor(kAddLog, 2).json();
  EXPECT_EQ(record.at("module"), "TK_ProxyConnector");
  EXPECT_EQ(record.at("message"), "connect fail");
  const auto stat = ProxyConnectorStat::fromMap(record.at("fields").as_object());
  EXPECT_EQ(stat.value().group->id, "a");
  // As the engine sent it, but for the node's configuration.
  json::object sent = parseJson(QString(R"({"nodes":[{"id":"n1"}],"success":false,"errorCode":"100200000001",
      "errorMessage":"router server error","routers":[{},{"serverErrorCode":"1","serverErrorMessage":"no"}]})"))
                          .value()
                          .as_object();
  sent["startId"] = stat->connectResultModel->at("startId");
  EXPECT_EQ(*stat->connectResultModel, sent);

  const QString told =
      printed() + engine.waitFor(kAddLog).body + jsonText(record) + blocs().debug.state().vPrints[0].data;
  for (const QString& secret : QStringList{kSessionToken, kNodeConfig, kPassword, Crytpo::md5(kPassword)}) {
    EXPECT_FALSE(told.contains(secret)) << secret.toStdString();
  }
}

}  // namespace
}  // namespace tarvikvpn::testing
