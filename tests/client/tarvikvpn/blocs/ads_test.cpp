#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

using Ad = api::ToponAdPlacement;

struct AdsTest : AppTest {
  AdmobCubit& admob() { return blocs().admob; }
  void install(const QList<Ad>& placements) { admob().installConfig({.data = placements}); }
};

TEST_F(AdsTest, TheServicesPlacementsAreNeverInstalled) {
  auto splash = admob().tryShowSplash();
  EXPECT_FALSE(splash.isReady());
  admob().updateAdConfig(
      api::Topon{.data = QList<Ad>{{"s", Ad::splash, false}, {"i", Ad::interstitial, false}}});
  EXPECT_FALSE(finish(std::move(splash)));
  EXPECT_TRUE(admob().querySplashAdShowState().isReady());
  EXPECT_FALSE(admob().tryShowInterstitial());
  EXPECT_TRUE(ads.loaded.isEmpty());
}

TEST_F(AdsTest, ASplashWithATimeoutOfZeroWaitsTenSeconds) {
  install({{"s", Ad::splash, false, 0}});
  EXPECT_TRUE(finish(admob().tryShowSplash()));
  EXPECT_EQ(ads.lastOptions.tolerateTimeout, 10s);
  const auto wait = admob().querySplashAdShowState();
  clock.advance(5s);
  EXPECT_EQ(admob().state().splashWaitingTimeValue, 0.5);
  EXPECT_FALSE(wait.isReady());
  clock.advance(5s);
  EXPECT_TRUE(wait.isReady());
  EXPECT_EQ(admob().adStatModel("s")->showErrorCode, AdStatModel::waitTimedOut);
}

TEST_F(AdsTest, APlacementServesOnlyInItsMode) {
  install({{"i", Ad::interstitial},
           {"n", Ad::native, true, {}, "home"},
           {"x", Ad::banner, {}, {}, "home"},
           {"b", Ad::banner, {}, {}, "serverList"}});
  EXPECT_FALSE(admob().tryShowInterstitial());
  admob().tryLoadNativeAd();
  admob().tryLoadBannerAd();
  EXPECT_EQ(ads.loaded, QStringList{"b"});
  ads.ready = {"b"};
  admob().tryLoadBannerAd();
  EXPECT_TRUE(admob().state().bannerAdIsReady);
}

TEST_F(AdsTest, AnInterstitialLoadedBeforeAChangeOfModeIsStillShownButNotLoadedAgain) {
  install({{"i", Ad::interstitial, false}});
  EXPECT_TRUE(admob().tryLoadInterstitial());
  install({{"i", Ad::interstitial, true}});
  EXPECT_FALSE(admob().tryShowInterstitial());
  EXPECT_EQ(admob().adStatModel("i")->showErrorCode, AdStatModel::wrongMode);
  ads.ready = {"i"};
  EXPECT_TRUE(admob().tryShowInterstitial());
  EXPECT_EQ(ads.shown, QStringList{"i"});
}

TEST_F(AdsTest, TheHomeScreenIsCoveredUntilTheInterstitialsTimeIsUp) {
  start();
  signIn();
  install({{"i", Ad::interstitial, false, 3}, {"n", Ad::native, true, {}, "home"}});
  const auto home = root->createHomeCubit();
  blocs().vpn.add(ConnectVPN{});
  clock.advance(2s);
  EXPECT_TRUE(home->state().loadingAdCover);
  EXPECT_FALSE(window.systemOverlays);
  EXPECT_EQ(status(), OstrelXStatus::disconnected);
  clock.advance(1s);
  EXPECT_FALSE(home->state().loadingAdCover);
  EXPECT_TRUE(window.systemOverlays);

  reportResult(toQString(engine.waitFor(kConnectorStart).json().at("startId").as_string()));
  clock.endWaitOf(500ms);
  waitForStatus(OstrelXStatus::connected);
  clock.advance(1s);
  EXPECT_EQ(ads.loaded, (QStringList{"i", "n"}));
}

TEST_F(AdsTest, AClosedHomeHolderLeavesNoHookOfItsOwnAndNoWait) {
  start();
  signIn();
  auto older = root->createHomeCubit();
  auto newer = root->createHomeCubit();
  older.reset();
  ASSERT_TRUE(blocs().vpn.hooks.beforeConnectTrigger);

  install({{"i", Ad::interstitial, false, 3}});
  blocs().vpn.add(ConnectVPN{});
  blocs().vpn.hooks.afterConnectTrigger();
  newer.reset();
  EXPECT_FALSE(blocs().vpn.hooks.beforeConnectTrigger);
  clock.advance(10s);
  EXPECT_EQ(status(), OstrelXStatus::disconnected);
  EXPECT_FALSE(blocs().vpn.connectPending());
}

}  // namespace
}  // namespace tarvikvpn::testing
