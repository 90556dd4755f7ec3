#include "client/tarvikvpn/screens/splash/ad_splash_screen.h"

#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

AdSplashScreen::AdSplashScreen(const ScreenContext& context)
    : Screen(context, "screens/splash/AdSplashScreen.qml") {
  followPages({AuthGoPage::home, AuthGoPage::auth}, Announcements::changesOnly);
  blocs().vpn.listen(listening(), [this](const VpnState& before, const VpnState& now) {
    if (before.killVpn == now.killVpn) return;
    if (now.killVpn != true) return blocs().auth.goPage(AuthGoPage::auth, {.clear = false});
    blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::ignitionEndTime});
    blocs().debug.add(DebugAppStatusEvent{&DebugAppStatusModel::adSplashTime});
    showSplashThenHome();
  });
}

Task<> AdSplashScreen::loadAd() {
  const std::optional<bool> prepared = blocs().vpn.state().killVpn;
  if (!prepared) co_return;
  if (*prepared) co_return co_await showSplashThenHome();
  co_await tasks().sleep(200ms);
  blocs().auth.goPage(AuthGoPage::auth, {.clear = false});
}

Task<> AdSplashScreen::showSplashThenHome() {
  co_await tasks().guard(blocs().admob.tryShowSplash());
  co_await tasks().guard(blocs().admob.querySplashAdShowState());
  blocs().auth.goPage(AuthGoPage::home, {.clear = false});
}

}  // namespace tarvikvpn
