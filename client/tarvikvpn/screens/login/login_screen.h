// The sign-in form, and the ways from it to registration and password reset.
#pragma once

#include "client/tarvikvpn/blocs/login_cubit.h"
#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class LoginScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool showsEmailMark READ showsEmailMark NOTIFY changed)
  Q_PROPERTY(bool emailFailed READ emailFailed NOTIFY changed)
  Q_PROPERTY(bool emailUnknown READ emailUnknown NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(QString password READ password NOTIFY changed)
  Q_PROPERTY(bool passwordMasked READ passwordMasked NOTIFY changed)
  Q_PROPERTY(bool passwordFailed READ passwordFailed NOTIFY changed)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
  Q_PROPERTY(bool keepLogin READ keepLogin NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)

 public:
  explicit LoginScreen(const ScreenContext& context);

  bool showsErrors() const override { return true; }

  QString email() const { return form_.state().email; }
  bool showsEmailMark() const { return !email().isEmpty() && form_.state().emailEndEditing; }
  bool emailFailed() const { return form_.state().verifyEmailFailure.isNotEmpty(); }
  bool emailUnknown() const { return form_.state().verifyEmailFailure.code == "2002"; }
  QString emailError() const { return form_.state().verifyEmailFailure.message; }
  QString password() const { return form_.state().password; }
  bool passwordMasked() const { return form_.state().showPassword; }
  bool passwordFailed() const { return form_.state().verifyPasswordFailure.isNotEmpty(); }
  QString passwordError() const { return form_.state().verifyPasswordFailure.message; }
  bool keepLogin() const;
  bool ready() const { return form_.state().loginFullMessage(); }

  Q_INVOKABLE void setEmail(const QString& text) { form_.setEmail(text); }
  Q_INVOKABLE void setEmailFocus(bool focus) { form_.handleEmailHasFocus(focus); }
  Q_INVOKABLE void setPassword(const QString& text) { form_.setPassword(text); }
  Q_INVOKABLE void setPasswordFocus(bool focus) { form_.handlePasswordHasFocus(focus); }
  Q_INVOKABLE void togglePasswordMask() { form_.setShowPassword(!passwordMasked()); }
  Q_INVOKABLE void toggleKeepLogin();

  Q_INVOKABLE void login();
  Q_INVOKABLE void signUp();
  Q_INVOKABLE void forgetPassword();
  // Registers the address that the service did not know.
  Q_INVOKABLE void createAccount();

 private:
  // Runs `action` once the user has agreed to the data-collection notice, now or earlier.
  void withConsent(std::function<void()> action);

  LoginCubit& form_;
};

}  // namespace tarvikvpn
