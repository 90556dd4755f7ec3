#include "client/common/model_codec.h"
#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

using enum AuthGoPage;

constexpr char kStatus[] = "/api/v1.0/status";

struct AuthTest : AppTest {
  AuthGoPage page() { return blocs().auth.state().page; }

  void serveStatusInterval(qint64 seconds) {
    blocs().app.updateAppConfig({.statusIntervalSeconds = seconds});
  }

  qsizetype statusChecksAfter(Duration duration) {
    clock.advance(duration);
    finish(repositories().auth.checkVerifyCode({}, "", "", ""));
    return service.count(kStatus);
  }
};

TEST_F(AuthTest, ASignInIsDistributedAndAppliedAgainAtTheNextStart) {
  auto reply = sampleReply();
  reply.upgrade = api::Upgrade{.ver = 124, .url = "https://get.example"};
  reply.appConfig.congestionQueryPath = "/load";
  serve(reply);
  EXPECT_EQ(root->initialRoute(), "/login");
  start();
  signIn();
  EXPECT_EQ(page(), ad);
  EXPECT_TRUE(blocs().app.state().appNeedUpgrade());
  const json::value monitor = engine.waitFor("/api/proxy_group_stat_monitor_start").json();
  EXPECT_EQ(monitor.at("loadApiPath"), "/api/v1.0/load");
  EXPECT_EQ(monitor.at("loadRefreshInterval"), 30);
  EXPECT_EQ(monitor.at("serverGroups").as_array().size(), 3u);

  recreate();
  EXPECT_EQ(root->initialRoute(), "/adSplash");
  start();
  EXPECT_EQ(service.requests.size(), 1);
  EXPECT_EQ(blocs().user.state().userConfig, reply.userConfig);
  EXPECT_EQ(blocs().app.state().fingerprint.deviceId, "device-1");
  EXPECT_EQ(blocs().app.state().fingerprint.timezone, 12600);
  EXPECT_EQ(blocs().locations.state().groups.size(), 3);
  EXPECT_FALSE(blocs().app.state().appNeedUpgrade());
}

TEST_F(AuthTest, AnUnusableCacheHoldsUpNeitherTheSplashNorTheLogService) {
  preferences().setAlreadyLogin(true);
  preferences().setCacheData(writeJsonText(CacheData{1, "no json"}));
  root->start();
  EXPECT_FALSE(finish(blocs().admob.tryShowSplash()));
  clock.advance(2s);
  EXPECT_EQ(engine.waitFor("/api/logger_service_start").json().at("apiUrls").at(0).at("url"),
            jsonString(service.url()));
}

TEST_F(AuthTest, WithoutAFingerprintNoEngineIsStarted) {
  native.device.reset();
  EXPECT_EQ(blocs().app.loadFingerprint().error().code, "-104");
  start();
  EXPECT_FALSE(finish(blocs().auth.whenInitialized()));
  EXPECT_FALSE(finish(blocs().admob.tryShowSplash()));
}

TEST_F(AuthTest, TheOldAddressOnlyFillsAGap) {
  root.reset();
  settings.preferenceKey = CipherKey::random();
  Preferences(settings.profileDir + "/preferences.json")
      .setString("accountEmail", *Crytpo::encrypt("old@example.org", *settings.preferenceKey));
  recreate();
  start();
  EXPECT_EQ(preferences().userKey()->email, "old@example.org");
  signIn();
  recreate();
  start();
  EXPECT_EQ(preferences().userKey()->email, "ada@example.org");
}

TEST_F(AuthTest, EverySignInAnnouncesItsPage) {
  start();
  const StateLog log(blocs().auth);
  finish(blocs().auth.handleFastLogin());
  EXPECT_FALSE(overlay.showing);
  signIn();
  blocs().auth.goPage(home, {.clear = false});
  signIn();
  finish(blocs().auth.login("ada@example.org", kPassword, {}, {.resetHome = true}));
  EXPECT_EQ(log.states, (QList<AuthState>{{ad}, {ad}, {home}, {resetHome}, {resetHome}}));
}

TEST_F(AuthTest, ARefreshAppliesFreshDataOrReportsItsFailureAfterASecond) {
  start();
  EXPECT_FALSE(finish(blocs().auth.onRefresh()));
  EXPECT_TRUE(service.requests.isEmpty());

  auto reply = sampleReply();
  reply.announce = api::Announce{.title = "Hello"};
  serve(reply);
  signIn();
  reply.announce.reset();
  reply.userConfig.authorization = "renewed";
  serve(reply);
  EXPECT_TRUE(finish(blocs().auth.onRefresh()));
  EXPECT_EQ(preferences().authorization(), "renewed");
  EXPECT_EQ(blocs().app.state().announce->title, "Hello");

  service.answers[kData] = Answer::refusal("2006", "banned");
  auto refresh = blocs().auth.onRefresh();
  clock.endWaitOf(1s);
  EXPECT_FALSE(finish(std::move(refresh)));
  EXPECT_EQ(blocs().auth.state(), (AuthState{failed, Failure{"2006", "banned"}}));
}

TEST_F(AuthTest, SigningOutDisconnectsAndALateRefreshDoesNotSignInAgain) {
  start();
  signIn();
  connect("a");
  service.hold(kData);
  auto refresh = blocs().auth.onRefresh();
  service.waitFor(kData);
  blocs().auth.logout();
  service.release(kData);
  EXPECT_FALSE(finish(std::move(refresh)));
  waitForStatus(OstrelXStatus::disconnected);
  EXPECT_EQ(page(), login);
  EXPECT_FALSE(preferences().authorization() || preferences().cacheData() || preferences().alreadyLogin());
}

TEST_F(AuthTest, TestersCanRunTheAppOnASimulatedReply) {
  start();
  signIn();
  DebugAppFunctionModel account = blocs().debug.state().debugAppFunctionModel;
  EXPECT_EQ(account.authorization, kSessionToken);
  account.memberLevel = 9999;
  account.upgradeInfo = true;
  blocs().debug.updateDebugUserConfig(account);
  blocs().debug.updateDebugEnable(true);
  blocs().debug.add(DebugAppEvent{{.debugMode = true}});

  EXPECT_TRUE(finish(blocs().auth.onRefresh()));
  EXPECT_EQ(service.count(kData), 0);
  EXPECT_EQ(blocs().locations.state().groups.size(), 5);
  EXPECT_TRUE(blocs().app.state().appNeedUpgrade());
  EXPECT_EQ(preferences().appApis(), QStringList{service.url()});
}

TEST_F(AuthTest, TheStatusCheckHasAFloorAndEndsWithTheAccount) {
  start();
  preferences().setAuthorization(kSessionToken);
  serveStatusInterval(300);
  EXPECT_EQ(statusChecksAfter(599s), 0);
  serveStatusInterval(900);
  EXPECT_EQ(statusChecksAfter(899s), 0);
  serveStatusInterval(900);
  clock.advance(1s);
  service.waitFor(kStatus);

  service.answers[kStatus] = Answer::refusal("2002");
  clock.advance(900s);
  eventually([&] { return page() == failed; });
  preferences().setAuthorization(kSessionToken);
  EXPECT_EQ(statusChecksAfter(9000s), 2);
}

TEST_F(AuthTest, ClosingAsksTheLogServiceToStop) {
  start();
  EXPECT_EQ(native.loggerStops, 0);
  native.loggerStopFailure = "refused";
  recreate();
  EXPECT_EQ(native.loggerStops, 1);
  EXPECT_TRUE(printed().contains("stop logger service fail:refused"));
}

TEST_F(AuthTest, TheServicesAddressesReplaceTheStoredOnesOnlyAsAnotherSet) {
  preferences().setAppApis({"b", "a"});
  for (const QStringList& apis : {QStringList{"a", "b", "a"}, QStringList{}}) {
    blocs().app.updateAppConfig({.apis = apis});
    EXPECT_EQ(preferences().appApis(), (QStringList{"b", "a"}));
  }
  blocs().app.updateAppConfig({.apis = QStringList{"a", "c"}});
  EXPECT_EQ(preferences().appApis(), (QStringList{"a", "c"}));
}

TEST_F(AuthTest, EveryAttemptIsLoggedByWhatTheUserWasDoing) {
  AuthRepository& account = repositories().auth;
  service.answers["/api/v1.0/changepassword"] = Answer::refusal("1");
  finish(account.guestLogin({}, {}, {}));
  finish(account.sendVerifyCode({}, "a@b.cd", kVerifyRegistration));
  finish(account.checkVerifyCode({}, "a@b.cd", "987654", kVerifyPasswordChange));
  finish(account.changePassword({}, "a@b.cd", kPassword, "987654"));
  account.apiStatListener({.queryPath = "sendVerifyCode", .success = true});

  QStringList records;
  for (const Log& log : blocs().debug.state().appNewLogs) {
    records += log.level + ": " + log.message;
    EXPECT_FALSE(log.toJson().contains("987654"));
  }
  EXPECT_EQ(records, (QStringList{"info: sign in success", "info: sign up success", "info: sync success",
                                  "error: sync fail", "info: "}));
}

TEST_F(AuthTest, FailuresAreRoutedByTheirCode) {
  using enum ErrorState::Kind;
  const struct {
    AppErrorEvent event;
    std::optional<ErrorState::Kind> shown;
    AuthGoPage page = AuthGoPage::initial;
  } cases[] = {
      {{{""}}},
      {{{"abc"}}},
      {{{"-100"}}, toast},
      {{{"39999"}, false}},
      {{{"40000"}, false}, alert},
      {{{"41007"}}, alertToLogin},
      {{{"50000"}}, toast},
      {{{"51007"}}, special},
      {{{"2002"}, true, true}, toast},
      {{{"2002"}}, {}, failed},
      {{{"2006"}, true, true}, {}, failed},
      {{{"1002"}, false}, {}, denied},
      {{{"2005"}}, {}, limit},
  };
  for (const auto& [event, shown, expectedPage] : cases) {
    SCOPED_TRACE(event.failure.code.toStdString());
    recreate();
    preferences().setAlreadyLogin(true);
    const StateLog log(blocs().err);
    blocs().err.add(event);
    EXPECT_EQ(log.states, shown ? (QList<ErrorState>{{*shown, event.failure}, {}}) : QList<ErrorState>{});
    EXPECT_EQ(page(), expectedPage);
    EXPECT_EQ(preferences().alreadyLogin(), expectedPage == AuthGoPage::initial);
  }

  const StateLog log(blocs().err);
  blocs().err.add({{"100", "Request failed: refused"}});
  EXPECT_EQ(log.states.value(0).failure.message, "No available networks.");
}

}  // namespace
}  // namespace tarvikvpn::testing
