#include "client/tarvikvpn/screens/splash/ad_splash_screen.h"

#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

AdSplashScreen::AdSplashScreen(const ScreenContext& context)
    : Screen(context, "screens/splash/AdSplashScreen.qml") {
  followPages({AuthGoPage::home, AuthGoPage::auth, AuthGoPage::failed}, Announcements::changesOnly);
  blocs().vpn.listen(listening(), [this](const VpnState& before, const VpnState& now) {
    if (before.killVpn || !now.killVpn) return;
    blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::ignitionEndTime});
    blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::adSplashTime});
  });
}

Task<> AdSplashScreen::loadAd() {
  const bool engineRuns = co_await tasks().guard(blocs().auth.whenInitialized());
  if (engineRuns) {
    co_await tasks().guard(blocs().admob.tryShowSplash());
    co_await tasks().guard(blocs().admob.querySplashAdShowState());
  }
  blocs().auth.goPage(engineRuns ? AuthGoPage::home : AuthGoPage::failed, {.clear = false});
}

}  // namespace tarvikvpn
