// What registration and password reset share: an e-mail address, a code sent to it, and a new password.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/models/failure.h"

namespace tarvikvpn {

// idle -> loading on a send; -> idle when it fails, else -> start at the first tick; -> idle after 120 ticks.
enum class VerificationState { idle, loading, start };

inline constexpr int kResendSeconds = 120;

struct VerifiedFormState {
  QString email;
  QString verificationCode;
  VerificationState verificationState = VerificationState::idle;
  int codeCount = kResendSeconds;
  QString password;
  bool showPassword = true;  // True masks the password.
  QString rePassword;
  bool showRePassword = true;
  Failure verifyEmailFailure;
  Failure verifyCodeFailure;
  Failure verifyPasswordFailure;
  Failure verifyRePasswordFailure;
  bool codeVerifying = false;

  QString googleEmail() const { return email.toLower(); }
  // Whether the first step, and the last, may be sent.
  bool registerEmailFullMessage() const;
  bool registerFullMessage() const;
  bool operator==(const VerifiedFormState&) const = default;
};

struct RegisterState : VerifiedFormState {
  RegisterState() { codeCount = 60; }

  bool registering = false;
  Failure registerFailure;
  bool emailEndEditing = true;
  bool operator==(const RegisterState&) const = default;
};

struct ResetState : VerifiedFormState {
  Failure resetFailure;
  bool resetPasswordBanPeriod = false;
  qint64 banPeriodCountDown = 0;  // Seconds.
  bool operator==(const ResetState&) const = default;
};

struct VerifiedFormUses {
  Clock& clock;
  PreferencesRepository& preferences;
  AuthRepository& account;
  MyAppCubit& app;
  AuthCubit& auth;
  ErrorBloc& err;
};

template <class State>
class VerifiedForm : public StateHolder<State> {
 public:
  void setEmail(const QString& email) { this->set(&State::email, email); }
  void setVerificationCode(const QString& code);
  void setPassword(const QString& password) { this->set(&State::password, password); }
  void setRePassword(const QString& password) { this->set(&State::rePassword, password); }
  void setShowPassword(bool masked) { this->set(&State::showPassword, masked); }
  void setReShowPassword(bool masked) { this->set(&State::showRePassword, masked); }
  void handlePasswordHasFocus(bool focus);

  // Says whether the service accepted the code.
  Task<bool> checkVerifyCode();
  // A running count-down goes on, and shows again at its next tick.
  void cancelVerification();

 protected:
  VerifiedForm(const VerifiedFormUses& uses, const char* codeType);

  void checkEmail(bool focus);
  void checkRePassword(bool focus, const QString& tooShortMessage);
  // Sends a code and starts the resend count-down. A failure goes into `failureField`.
  Task<bool> sendCode(Failure VerifiedFormState::* failureField);

  VerifiedFormUses uses_;

 private:
  void tick();
  void showCountDown(VerificationState state, int count);

  const char* codeType_;
  int resendCounter_ = kResendSeconds;
  Timer countDown_;
};

extern template class VerifiedForm<RegisterState>;
extern template class VerifiedForm<ResetState>;

}  // namespace tarvikvpn
