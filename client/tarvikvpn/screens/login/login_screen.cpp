#include "client/tarvikvpn/screens/login/login_screen.h"

#include "client/tarvikvpn/dialogs/dialogs.h"
#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

LoginScreen::LoginScreen(const ScreenContext& context)
    : Screen(context, "screens/login/LoginScreen.qml"), form_(blocs().login) {
  form_.setInitial();
  watch({&form_});
  followPages(
      {AuthGoPage::home, AuthGoPage::denied, AuthGoPage::networkDenied, AuthGoPage::ad, AuthGoPage::auth},
      Announcements::changesOnly);
}

bool LoginScreen::keepLogin() const { return blocs().setting.state().keepLogin; }

void LoginScreen::toggleKeepLogin() { blocs().setting.setKeepLogin(!keepLogin()); }

void LoginScreen::login() {
  if (ready()) withConsent([this] { form_.login(); });
}

void LoginScreen::signUp() {
  withConsent([this] { push("/login/register/email"); });
}

void LoginScreen::forgetPassword() {
  withConsent([this] { push("/login/reset/email"); });
}

void LoginScreen::createAccount() {
  blocs().registration.setEmail(email());
  push("/login/register/email");
}

void LoginScreen::withConsent(std::function<void()> action) {
  if (!isTop()) return;
  if (preferences().showedUserDataCollectionDialog()) return action();
  connect(showUserDataCollectionAlert(navigator(), preferences()), &Dialog::accepted, listening(),
          std::move(action));
}

}  // namespace tarvikvpn
