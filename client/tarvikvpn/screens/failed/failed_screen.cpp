/*
 * Follows the account's page away from the failure, turns the stored failure into a line of text,
 * and starts the sign-in again when asked. The text comes from the auth state, which is why that
 * bloc is watched.
 */
#include "client/tarvikvpn/screens/failed/failed_screen.h"

#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

FailedScreen::FailedScreen(const ScreenContext& context)
    : Screen(context, "screens/failed/FailedScreen.qml") {
  watch({&blocs().auth});
  followPages({AuthGoPage::networkDenied, AuthGoPage::ad, AuthGoPage::fast, AuthGoPage::login},
              Announcements::all);
}

QString FailedScreen::explanation() const {
  const std::optional<Failure>& failure = blocs().auth.state().failure;
  if (!failure) return S::text("failed_by_init");
  QString detail = failure->message;
  // These two codes get a text of the app's own instead of the failure's message; code -103 reads
  // "E-103, " and then that text.
  if (failure->code == "-103") detail = S::no_available_networks();
  if (failure->code == "-102") detail = S::text("no_available_server");
  return 'E' + failure->code + ", " + detail;
}

void FailedScreen::tryAgain() {
  if (!isTop()) return;
  AuthCubit& auth = blocs().auth;
  auth.initialize();
  // A sign-in that still stands is kept: the splash leads on to the home screen, which needs it.
  const bool signedIn = auth.checkAlreadyLogin();
  auth.goPage(signedIn ? AuthGoPage::ad : AuthGoPage::login, {.clear = !signedIn});
}

}  // namespace tarvikvpn
