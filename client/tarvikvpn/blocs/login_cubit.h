// The e-mail sign-in form.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/models/failure.h"

namespace tarvikvpn {

struct LoginState {
  QString email;
  QString password;
  bool showPassword = true;  // True masks the password.
  Failure verifyEmailFailure;
  Failure verifyPasswordFailure;
  bool emailEndEditing = true;

  QString googleEmail() const { return email.toLower(); }
  // Whether the form may be sent.
  bool loginFullMessage() const;
  bool operator==(const LoginState&) const = default;
};

class LoginCubit : public StateHolder<LoginState> {
 public:
  LoginCubit(LoadingOverlay& overlay, PreferencesRepository& preferences, AuthCubit& auth, ErrorBloc& err);

  // Fills the form from the remembered login.
  void setInitial();
  void setEmail(const QString& email) { set(&LoginState::email, email); }
  void setPassword(const QString& password) { set(&LoginState::password, password); }
  void setShowPassword(bool masked) { set(&LoginState::showPassword, masked); }
  void handleEmailHasFocus(bool focus);
  void handlePasswordHasFocus(bool focus);
  Task<> login();

 private:
  LoadingOverlay& overlay_;
  PreferencesRepository& preferences_;
  AuthCubit& auth_;
  ErrorBloc& err_;
};

}  // namespace tarvikvpn
