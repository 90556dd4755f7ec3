/*
 * Two screens that react to the VPN state's killVpn flag and pass the outcome on as an account
 * page. The guest screen gives way to the permission screen when the flag changes to anything but
 * true; the permission screen moves on once it is true.
 */
#include "client/tarvikvpn/screens/fast/fast_screens.h"

#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

FastScreen::FastScreen(const ScreenContext& context) : Screen(context, "screens/fast/FastScreen.qml") {
  followPages(
      {AuthGoPage::home, AuthGoPage::denied, AuthGoPage::networkDenied, AuthGoPage::ad, AuthGoPage::auth},
      Announcements::changesOnly);
  blocs().vpn.listen(listening(), [this](const VpnState& before, const VpnState& now) {
    // A change from false to unset counts as well, since only the new value is compared with true.
    if (before.killVpn != now.killVpn && now.killVpn != true)
      blocs().auth.goPage(AuthGoPage::auth, {.clear = false});
  });
}

void FastScreen::startAsGuest() {
  if (isTop()) blocs().auth.handleFastLogin();
}

VpnAuthScreen::VpnAuthScreen(const ScreenContext& context)
    : Screen(context, "screens/fast/VpnAuthScreen.qml") {
  followPages({AuthGoPage::networkDenied, AuthGoPage::ad, AuthGoPage::fast}, Announcements::changesOnly);
  blocs().vpn.listen(listening(), [this](const VpnState& before, const VpnState& now) {
    if (before.killVpn != now.killVpn) goPage(now);
  });
}

void VpnAuthScreen::opened() {
  blocs().vpn.addLater(VpnRequestAuthorizeEvent{false}, 500ms);
  // The listener is called for changes, so a flag that is already true is handled here at once,
  // without waiting for the delayed request.
  goPage(blocs().vpn.state());
}

void VpnAuthScreen::authorize() {
  if (blocs().vpn.state().killVpn == true) return goPage(blocs().vpn.state());
  blocs().vpn.vpnPermissionsAuthorize();
}

void VpnAuthScreen::goPage(const VpnState& vpn) {
  if (vpn.killVpn != true) return;
  if (preferences().alreadyLogin()) return blocs().auth.goPage(AuthGoPage::ad, {.clear = false});
  blocs().auth.goPage(AuthGoPage::fast);
}

}  // namespace tarvikvpn
