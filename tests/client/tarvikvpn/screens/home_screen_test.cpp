/*
 * Drives the home screen with the service, the tunnel engine, the ads and the clock under the
 * test's control. HomeScreenTest cases come in through reachHome, and those that need the opening
 * refresh out of the way call finishRefresh before they go on. A connect then runs from a tap
 * through acceptConnect, whose argument here matches the number of starts asked of the engine so
 * far. HomeStageTest instead writes the tunnel's state directly before or after the screen opens.
 * The last tests call the address, view and row functions without a window.
 */
#include "client/tarvikvpn/blocs/location_state.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/screens/home/connection_view.h"
#include "client/tarvikvpn/screens/home/invite_address.h"
#include "client/tarvikvpn/screens/widget/location_row.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"
#include "tests/client/tarvikvpn/ui/stage.h"

namespace tarvikvpn::testing {
namespace {

using enum OstrelXStatus;

class HomeScreenTest : public ScreenTest {
 protected:
  // The country is tapped only while its group is hidden, so one that is already open is not
  // tapped again. The last wait relies on a choice closing the list by itself.
  void chooseLocation(const QString& country, const QString& groupId) {
    ui->click("locationCard");
    ui->waitForRoutes({"/home", "/location"});
    if (!ui->shows("group_" + groupId)) ui->click("country_" + country);
    ui->click("group_" + groupId);
    ui->waitForRoutes({"/home"});
  }
};

TEST_F(HomeScreenTest, OpensWithTheAnnouncementThenRefreshesThenOffersTheUpgrade) {
  auto reply = sampleReply();
  reply.announce = {"News", "Read this", "https://example.org/news"};
  reply.upgrade = {
      .ver = 999, .url = "https://example.org/store", .directUrls = QStringList(6, "https://example.org/d")};
  serve(reply);
  reachHome();
  // A whole second passes with the announcement open; without it, an idle phase could just mean
  // that the refresh had no time to begin.
  clock.advance(1s);
  EXPECT_EQ(ui->property("refreshArea", "phase"), "idle") << "the refresh waits for the announcement";
  ui->click("ok");
  finishRefresh();

  // Six direct addresses were served, but the dialog stops short of them: download4 can be tapped
  // and download5 is absent.
  ui->click("store");
  ui->click("download4");
  EXPECT_FALSE(ui->shows("download5"));
  ui->click("NewVersionDialog/close");
  EXPECT_EQ(dialogCount(), 0);
  // One address for each tap, in the order ok, store, download4.
  EXPECT_EQ(opened.all,
            QStringList({"https://example.org/news", "https://example.org/store", "https://example.org/d"}));
}

TEST_F(HomeScreenTest, PullingDownWithTheMouseRefreshes) {
  reachHome();
  finishRefresh();
  ui->drag("status", {0, 40});
  // The phase still reads completed from the opening refresh, so the pull of 40 started nothing,
  // while the pull of 220 below does.
  EXPECT_EQ(ui->property("refreshArea", "phase"), "completed") << "too short a pull";

  // Set only now, so that the opening refresh succeeds and the pulled one is refused.
  service.answers[kData] = Answer::refusal("51007");
  ui->drag("status", {0, 220});
  // The opening refresh was request 1, so the pull has to bring request 2.
  service.waitFor(kData, 2);
  eventually([&] {
    clock.advance(500ms);
    return ui->shows("refreshFailed");
  });
}

TEST_F(HomeScreenTest, TheSwitchAsksAndFollowsTheTunnel) {
  reachHome();
  // Keeps the disconnect under way until the release below, so that the state in between can be
  // looked at.
  engine.hold(kConnectorStop);
  ui->click("switch");
  ui->waitForText("status", "Connecting  Group a");
  EXPECT_TRUE(ui->shows("description"));
  acceptConnect(1);
  EXPECT_EQ(ui->text("status"), "Connected");
  EXPECT_TRUE(ui->shows("rates"));
  EXPECT_EQ(preferences().selectedLocationID(), "a");

  // A drag to the left switches off as a tap would.
  ui->drag("switch", {-60, 0});
  ui->waitForText("status", "Disconnecting");
  EXPECT_EQ(ui->property("switch", "isOn"), true) << "it moves only when the tunnel has gone";
  engine.release(kConnectorStop);
  ui->waitForText("status", "Not Connected");
  EXPECT_EQ(ui->property("switch", "isOn"), false);
  EXPECT_EQ(engine.count(kConnectorStart), 1);
}

TEST_F(HomeScreenTest, AChangeOfLocationKeepsItsSelectionAndADisconnectForgetsIt) {
  reachHome();
  finishRefresh();
  // With saving off, a selection lasts no longer than its tunnel, which the end of this test
  // depends on.
  blocs().setting.setSaveLocations(false);
  chooseLocation("Y", "b");
  acceptConnect(1);
  chooseLocation("Y", "b");
  EXPECT_EQ(status(), connected) << "the location in use is left alone";

  chooseLocation("X", "c");
  // Another location first takes the running tunnel down and connects after a pause on the clock.
  // The wait comes before the 300 ms so that the time is not moved while the old tunnel is still
  // up.
  waitForStatus(disconnected);
  clock.advance(300ms);
  acceptConnect(2);
  EXPECT_EQ(ui->text("locationCard/name"), "Group c");

  ui->click("switch");
  waitForStatus(disconnected);
  clock.advance(300ms);
  // The selection is cleared and the card falls back to the group it offers when nothing is
  // chosen.
  EXPECT_EQ(blocs().locations.state().selectedID, "");
  EXPECT_EQ(ui->text("locationCard/name"), "Group a");
}

TEST_F(HomeScreenTest, AFailedLocationCanBeChosenAgainAndATunnelWithoutOneSwitchedOff) {
  reachHome();
  finishRefresh();
  engine.answers[kConnectorStart] = Answer::refusal("1");
  chooseLocation("Y", "b");
  waitForStatus(configError);

  // Without this the second start would be refused like the first.
  engine.answers.remove(kConnectorStart);
  chooseLocation("Y", "b");
  eventually([&] {
    clock.advance(20ms);
    // A second start shows that a failed location, unlike a connected one, is not left alone when
    // it is chosen again.
    return engine.count(kConnectorStart) == 2;
  });
  acceptConnect(2);

  // Empties the list under a connected tunnel, so the switch has to work with no location to go
  // by.
  blocs().locations.updateGroups({}, 0, "", 30);
  ui->click("switch");
  waitForStatus(disconnected);
}

TEST_F(HomeScreenTest, AnAccountIsOfferedOnlyTheLocationsOfItsLevel) {
  auto reply = sampleReply();
  reply.userConfig.memberLevel = 0;
  // The account has level 0 and this group asks for 5, so the card passes it over and offers Group
  // c.
  reply.groups.normal.list[0].memberLevel = 5;
  serve(reply);
  reachHome();
  finishRefresh();
  EXPECT_EQ(ui->text("locationCard/name"), "Group c");
  ui->click("switch");
  acceptConnect(1);
  EXPECT_EQ(preferences().selectedLocationID(), "c");
  ui->click("switch");
  waitForStatus(disconnected);

  blocs().setting.setSaveLocations(false);
  // Now each normal group is above level 0, which leaves nothing to offer: the card goes blank and
  // the switch unusable.
  for (api::Group& group : reply.groups.normal.list) group.memberLevel = 5;
  serve(reply);
  ASSERT_TRUE(finish(blocs().auth.onRefresh()));
  ui->settle();
  EXPECT_EQ(ui->text("locationCard/name"), "");
  EXPECT_EQ(ui->property("switch", "usable"), false);
  ui->click("switch");
  // Gives a start that should not happen time to reach the engine; the count stays at the 1 of the
  // earlier connect.
  clock.advance(1s);
  EXPECT_EQ(engine.count(kConnectorStart), 1);
}

TEST_F(HomeScreenTest, ARouterRefusalBlocksThenRefreshes) {
  reachHome();
  finishRefresh();
  blocs().vpn.add(UpdateError{.serverError = {"52004", "location closed"}});
  ui->waitForText("CustomAlertDialog/content", "location closed");
  // Back must leave the dialog open, since the tap on ok that follows still needs it.
  ui->press(Qt::Key_Back);
  ui->click("ok");
  eventually([&] { return !blocs().vpn.state().serverError.isNotEmpty(); });
  // The opening refresh made the first request and ok makes the second.
  EXPECT_EQ(service.count(kData), 2);
}

TEST_F(HomeScreenTest, TheWindowIsCoveredWhileAnInterstitialIsAwaited) {
  reachHome();
  finishRefresh();
  blocs().admob.installConfig(
      {.data = QList<api::ToponAdPlacement>{{"i", api::ToponAdPlacement::interstitial, false, 3}}});
  ads.ready = {"i"};
  EXPECT_FALSE(ui->shows("interLoadingCover"));
  ui->click("switch");
  ui->waitFor("interLoadingCover/interLoading");
  // Tapped by position, so that the input goes to whatever lies on top; had it reached the card,
  // /location would be among the routes.
  ui->clickAt(ui->centerOf("locationCard"));
  EXPECT_EQ(ui->routes(), QStringList{"/home"}) << "the cover takes the input";
  clock.advance(3s);
  eventually([&] { return !ui->shows("interLoadingCover"); });
}

TEST_F(HomeScreenTest, TheNativeAdIsPlacedOnceTheNetworkHasItReadyAndGoesWithTheScreen) {
  reachHome();
  finishRefresh();
  using Ad = api::ToponAdPlacement;
  blocs().admob.installConfig({.data = QList<Ad>{{"n", Ad::native, false, {}, "home"}}});
  blocs().admob.tryLoadNativeAd();
  EXPECT_FALSE(ui->shows("nativeAd"));
  ads.ready = {"n"};
  // Readiness alone places nothing here: the ad appears after a further load call.
  blocs().admob.tryLoadNativeAd();
  ui->waitFor("nativeAd");
  EXPECT_NE(ui->find("nativeBox")->findChild<QQuickItem*>("adView_n"), nullptr);
  // The plug-in lays the ad out by the app's description; the call to action is the one entry with all
  // values.
  QStringList parts;
  for (const AdLayoutEntry& entry : ads.lastLayout) parts << entry.name;
  EXPECT_EQ(parts, (QStringList{"parent", "appIcon", "title", "desc", "cta", "mainImage", "adLogo",
                                "elementsView"}));
  EXPECT_EQ(ads.lastLayout[4], (AdLayoutEntry{"cta", 100, 50, -110, 40, 15, "#FFFFFF", "#2095F1"}));
  EXPECT_EQ(ads.lastLayout[2].textColor, "");
  // An entry without a position has no value at all, which differs from a position of 0.
  EXPECT_EQ(ads.lastLayout[0].x, std::nullopt);
  blocs().admob.closeNativeAd();
  eventually([&] { return !ui->shows("nativeAd"); });
  // A hidden box would satisfy the wait above; this asks that it no longer exists.
  EXPECT_EQ(ui->find("nativeBox"), nullptr);
}

TEST_F(HomeScreenTest, TheTwentySecondTapOnTheTitleOpensDebugging) {
  reachHome();
  for (int tap = 0; tap < 21; ++tap) ui->clickAt(ui->centerOf("title"));
  EXPECT_EQ(ui->routes().size(), 1);
  ui->clickAt(ui->centerOf("title"));
  ui->waitForRoutes({"/home", "/debug"});
  EXPECT_TRUE(blocs().debug.state().debugAppModel.debugMode);
}

TEST_F(HomeScreenTest, TheInviteButtonFollowsTheAccountsPermission) {
  auto reply = sampleReply();
  reachHome();
  EXPECT_FALSE(ui->shows("invite"));

  reply.appConfig.inviteUrl = service.url();
  // A permission that is present shows the button even when it is not available; the tap then
  // leads to the registration dialog.
  reply.userConfig.appFunctions = {.invite = api::UserPermissions{.available = false}};
  serve(reply);
  finishRefresh();
  ui->click("invite");
  ui->waitFor("VisitorNeedRegisterDialog");
}

// The home screen over tunnel states set by hand.
class HomeStageTest : public ::testing::Test, public Stage {
 protected:
  // Signs in but opens nothing, so each test can put the tunnel into its state before the screen
  // exists.
  HomeStageTest() { signIn(); }
};

TEST_F(HomeStageTest, AConnectUnderWayWhenTheScreenOpensTurnsItsDescriptionAndBorderAtOnce) {
  // Set before opening, so the screen sees no change to connecting and has to start its animations
  // from the state it finds.
  setStatus(connecting);
  open({"/home"});
  EXPECT_TRUE(ui.shows("description"));
  EXPECT_EQ(ui.property("description", "current"), 0);
  const qreal start = ui.property("switch/border", "progress").toReal();
  eventually([&] { return ui.property("switch/border", "progress").toReal() != start; });
  // Other changes of the tunnel's state, many within the 2 s of one description, do not start it over.
  int changes = 0;
  eventually([&] {
    force(blocs.vpn, [&](VpnState& vpn) { vpn.offlineCount = ++changes; });
    return ui.property("description", "current") == 1;
  });
  // Makes sure that the description turned in spite of many changes, not because few of them
  // happened to arrive.
  EXPECT_GT(changes, 40);
}

TEST_F(HomeStageTest, ARetryAfterAnErrorShowsTheDescriptionAgain) {
  force(blocs.vpn, [](VpnState& vpn) {
    vpn.status = configError;
    vpn.connectError = {"JP-1002"};
  });
  open({"/home"});
  ui.waitForText("subState", "error code:JP-1002");
  EXPECT_FALSE(ui.shows("description"));
  // A connect under way takes the place of the error: the code disappears and the description
  // returns.
  setStatus(connecting);
  ui.waitFor("description");
  EXPECT_EQ(ui.text("subState"), "");
}

TEST(InviteAddress, EscapesItsValuesAndJoinsAnExistingQuery) {
  // A bare plus would read as a space, an ampersand would begin another parameter and a hash would
  // end the query, so each is escaped.
  EXPECT_EQ(inviteAddress("https://s/i", "a+b@c", "x&y#z", "fa"),
            "https://s/i?email=a%2Bb%40c&token=x%26y%23z&lan=fa");
  // An address that already has a question mark is continued with an ampersand, and an empty email
  // keeps its key.
  EXPECT_EQ(inviteAddress("https://s/i?v=2", "", "t", "en"), "https://s/i?v=2&email=&token=t&lan=en");
}

TEST(ConnectionView, TheFirstSubStateRuleThatAppliesWins) {
  S::load({"en"});
  // Each case meets several conditions at once, so the order of the rules decides. While
  // connected, a lost local network comes before an unreachable tunnel, and that before a leftover
  // error X. In configError the code is shown although the local network is down, and connecting
  // shows no text at all.
  const struct {
    VpnState state;
    const char* look;
    QString subState;
  } cases[] = {
      {{.status = connected, .online = false, .localOnline = false}, "stalled", "Network status is abnormal"},
      {{.status = connected, .connectError = {"X"}, .online = false},
       "stalled",
       S::text("connect_exception_description")},
      {{.status = configError, .connectError = {"JP-1002"}, .localOnline = false},
       "off",
       "error code:JP-1002"},
      {{.status = connecting, .connectError = {"JP-1002"}, .online = false}, "connecting", ""},
  };
  for (const auto& [state, look, subState] : cases) {
    const ConnectionView view = ConnectionView::of(state, "", false);
    EXPECT_EQ(view.look, look);
    EXPECT_EQ(view.subState, subState);
  }
}

TEST(LocationRow, GradesLatencyAndPrefersTheMeasuredLoad) {
  // The group itself always reports high, so a row shows whether the measured load or the group's
  // own was used.
  const auto row = [](qint64 latency, const char* load = "") {
    const LocationState state{.groupInfoMap = {{"a", {.pingValues = {latency}, .congestion = load}}}};
    return locationRow(state, {.group = {.id = "a", .congestion = "high"}});
  };
  // The grade is good up to 300, fair up to 500 and poor above. At 0 and at 1000 the number is
  // left out, hence the leading space, but the grade stays.
  for (const auto& [latency, expected] : {std::pair{0, " good"},
                                          {300, "300ms good"},
                                          {301, "301ms fair"},
                                          {500, "500ms fair"},
                                          {501, "501ms poor"},
                                          {999, "999ms poor"},
                                          {1000, " poor"}}) {
    EXPECT_EQ(row(latency)["latency"].toString() + ' ' + row(latency)["latencyGrade"].toString(), expected);
  }
  // Measured low wins over the group's high. An empty measurement falls back to high and gives the
  // busy icon, while an unknown word gives no icon and does not fall back.
  EXPECT_EQ(row(1, "low")["loadIcon"], "assets/images/server_idle.svg");
  EXPECT_EQ(row(1, "")["loadIcon"], "assets/images/server_busy.svg");
  EXPECT_EQ(row(1, "odd")["loadIcon"], "");
}

}  // namespace
}  // namespace tarvikvpn::testing
