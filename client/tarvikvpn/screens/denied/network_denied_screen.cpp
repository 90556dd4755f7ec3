/*
 * Loads its page and follows the account's page to home, auth or fast, on changes only.
 */
#include "client/tarvikvpn/screens/denied/network_denied_screen.h"

namespace tarvikvpn {

NetworkDeniedScreen::NetworkDeniedScreen(const ScreenContext& context)
    : Screen(context, "screens/denied/NetworkDeniedScreen.qml") {
  followPages({AuthGoPage::home, AuthGoPage::auth, AuthGoPage::fast}, Announcements::changesOnly);
}

}  // namespace tarvikvpn
