#include "client/tarvikvpn/screens/menu/menu_screen.h"

#include <QScopeGuard>

#include "client/tarvikvpn/dialogs/dialogs.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kTesterLevel = 9999;

// The pause runs in the app's scope, not the screen's: the login is gone already, and the sign-out must
// follow even when the menu is closed meanwhile.
Task<> signOutAfterPause(TaskScope& tasks, LoadingOverlay& overlay, AuthCubit& auth) {
  const auto uncover = qScopeGuard([&overlay] { overlay.dismiss(); });
  co_await tasks.sleep(2s);
  auth.logout();
}

}  // namespace

MenuScreen::MenuScreen(const ScreenContext& context) : Screen(context, "screens/menu/MenuScreen.qml") {
  watch({&blocs().user, &blocs().app});
}

bool MenuScreen::guest() const { return blocs().user.state().guestUser(); }

bool MenuScreen::tester() const { return blocs().user.state().userConfig.memberLevel == kTesterLevel; }

QString MenuScreen::email() const { return preferences().userKey().value_or(UserKey{}).email; }

QString MenuScreen::language() const {
  const Locale& locale = blocs().setting.state().currentLocale;
  return QString("%1 (%2)").arg(L10n::getGlobalLanguageName(locale), locale.language());
}

bool MenuScreen::saveLocations() const { return blocs().setting.state().saveLocations; }

QString MenuScreen::version() const { return blocs().app.state().fingerprint.version; }

bool MenuScreen::needsUpgrade() const { return blocs().app.state().appNeedUpgrade(); }

void MenuScreen::resetPassword() {
  connect(showResetPasswordConfirm(navigator()), &Dialog::accepted, listening(),
          [this] { startPasswordReset(); });
}

void MenuScreen::startPasswordReset() {
  if (email().isEmpty()) return;
  ResetCubit& form = blocs().reset;
  form.startOver();
  form.setEmail(email());
  if (!form.banPeriodRunning()) form.turnOnTime(true);
  push("/login/reset/code", true);
}

void MenuScreen::chooseLanguage() { showLanguageDialog(navigator(), root()); }

void MenuScreen::setSaveLocations(bool save) { blocs().setting.setSaveLocations(save); }

void MenuScreen::contactUs() {
  const QString address = blocs().app.state().appConfig.contactUsEmail.value_or("");
  if (!address.isEmpty()) openExternalUrl("mailto:" + QUrl::toPercentEncoding(address, "@+") + "?body=");
}

void MenuScreen::openFaq() { openExternalUrl(blocs().app.state().appConfig.faqUrl.value_or("")); }

void MenuScreen::openPrivacy() {
  openExternalUrl(blocs().app.state().appConfig.privacyTermsUrl.value_or(""));
}

void MenuScreen::openTerms() {
  openExternalUrl(blocs().app.state().appConfig.termsOfServiceUrl.value_or(""));
}

void MenuScreen::showUpgrade() {
  if (needsUpgrade()) showUpgradeDialog(navigator(), *blocs().app.state().upgrade);
}

void MenuScreen::deleteAccount() {
  connect(showDeleteAccountAlert(navigator()), &Dialog::accepted, listening(), [this] { forgetAccount(); });
}

// The account API cannot delete an account, and the question says so: this removes it from the device.
void MenuScreen::forgetAccount() {
  overlay().show();
  preferences().updateUserKey({.email = "", .password = ""});
  blocs().setting.setKeepLogin(false);
  signOutAfterPause(root().tasks, overlay(), blocs().auth);
}

void MenuScreen::logout() {
  if (guest()) return blocs().auth.logout();
  connect(showLogoutDialog(navigator()), &Dialog::accepted, listening(), [this] { blocs().auth.logout(); });
}

}  // namespace tarvikvpn
