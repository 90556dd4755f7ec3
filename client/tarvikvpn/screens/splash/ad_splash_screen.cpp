#include "client/tarvikvpn/screens/splash/ad_splash_screen.h"

#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

AdSplashScreen::AdSplashScreen(const ScreenContext& context)
    : Screen(context, "screens/splash/AdSplashScreen.qml") {
  followPages({AuthGoPage::home, AuthGoPage::auth, AuthGoPage::failed}, Announcements::changesOnly);
  blocs().vpn.listen(listening(), [this](const VpnState& before, const VpnState& now) {
    if (before.killVpn == now.killVpn) return;
    if (now.killVpn == true) {
      blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::ignitionEndTime});
      blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::adSplashTime});
    }
    proceed(now.killVpn == true, /*pause=*/false);
  });
}

Task<> AdSplashScreen::loadAd() {
  if (const std::optional<bool> prepared = blocs().vpn.state().killVpn)
    co_return co_await proceed(*prepared, /*pause=*/true);
  // Until the VPN side is known the listener decides; but the cover never waits for ever. Once the
  // initialisation has ended, an engine that runs leads on to the home screen (the first status can be
  // overtaken by a connect or disconnect, and then never marks the VPN side), and none to the failed screen.
  const bool engineRuns = co_await tasks().guard(blocs().auth.whenInitialized());
  if (!engineRuns) {
    if (!std::exchange(decided_, true)) blocs().auth.goPage(AuthGoPage::failed, {.clear = false});
    co_return;
  }
  co_await proceed(/*prepared=*/true, /*pause=*/false);
}

Task<> AdSplashScreen::proceed(bool prepared, bool pause) {
  if (std::exchange(decided_, true)) co_return;
  if (!co_await tasks().guard(blocs().auth.whenInitialized()))
    co_return blocs().auth.goPage(AuthGoPage::failed, {.clear = false});
  if (prepared) {
    co_await tasks().guard(blocs().admob.tryShowSplash());
    co_await tasks().guard(blocs().admob.querySplashAdShowState());
    co_return blocs().auth.goPage(AuthGoPage::home, {.clear = false});
  }
  if (pause) co_await tasks().sleep(200ms);
  blocs().auth.goPage(AuthGoPage::auth, {.clear = false});
}

}  // namespace tarvikvpn
