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

// The steps that both flows share, so that one screen can serve either flow.
class CodeForm {
 public:
  virtual const VerifiedFormState& form() const = 0;
  virtual const StateNotifier& notifier() const = 0;

  virtual void setEmail(const QString& email) = 0;
  virtual void handleEmailHasFocus(bool focus) = 0;
  virtual void setVerificationCode(const QString& code) = 0;
  virtual void setPassword(const QString& password) = 0;
  virtual void setRePassword(const QString& password) = 0;
  virtual void setShowPassword(bool masked) = 0;
  virtual void setReShowPassword(bool masked) = 0;
  virtual void handlePasswordHasFocus(bool focus) = 0;
  virtual void handleRePasswordHasFocus(bool focus) = 0;

  // Sends a code; says whether it went out. A failure marks the address, or the code on a reset's resend.
  virtual Task<bool> turnOnTime(bool resend) = 0;
  // Says whether the service accepted the code.
  virtual Task<bool> checkVerifyCode() = 0;
  // A running count-down goes on, and shows again at its next tick.
  virtual void cancelVerification() = 0;

 protected:
  ~CodeForm() = default;
};

template <class State>
class VerifiedForm : public StateHolder<State>, public CodeForm {
 public:
  const VerifiedFormState& form() const final { return this->state(); }
  const StateNotifier& notifier() const final { return *this; }

  void setEmail(const QString& email) final { this->set(&State::email, email); }
  void setVerificationCode(const QString& code) final;
  void setPassword(const QString& password) final { this->set(&State::password, password); }
  void setRePassword(const QString& password) final { this->set(&State::rePassword, password); }
  void setShowPassword(bool masked) final { this->set(&State::showPassword, masked); }
  void setReShowPassword(bool masked) final { this->set(&State::showRePassword, masked); }
  void handlePasswordHasFocus(bool focus) final;

  Task<bool> turnOnTime(bool resend) final;
  Task<bool> checkVerifyCode() final;
  void cancelVerification() final;

 protected:
  VerifiedForm(const VerifiedFormUses& uses, const char* codeType);

  void checkEmail(bool focus);
  void checkRePassword(bool focus, const QString& tooShortMessage);
  // Empties what the user typed, the failures with it, and masks both passwords again. The resend
  // count-down goes on.
  void clearTyping();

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
