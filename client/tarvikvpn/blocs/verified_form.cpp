#include "client/tarvikvpn/blocs/verified_form.h"

#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/form_rules.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/utils/email_validation.h"

namespace tarvikvpn {
namespace {

// Blocks the form without a text: the field's own hint already names the rule.
Failure shortPasswordMarker() { return {"0", " "}; }

Failure mismatchFailure(const VerifiedFormState& form) {
  return form.password == form.rePassword ? Failure{} : Failure{.message = S::re_password_error()};
}

}  // namespace

bool VerifiedFormState::registerEmailFullMessage() const {
  return !verifyEmailFailure.isNotEmpty() && isEmailValid(email);
}

bool VerifiedFormState::registerFullMessage() const {
  const bool filled = !email.isEmpty() && !verificationCode.isEmpty() && !password.isEmpty();
  const bool failed = verifyEmailFailure.isNotEmpty() || verifyCodeFailure.isNotEmpty() ||
                      verifyPasswordFailure.isNotEmpty() || verifyRePasswordFailure.isNotEmpty();
  return filled && password == rePassword && !failed;
}

template <class State>
VerifiedForm<State>::VerifiedForm(const VerifiedFormUses& uses, const char* codeType)
    : uses_(uses), codeType_(codeType), countDown_(uses.clock) {}

template <class State>
void VerifiedForm<State>::setVerificationCode(const QString& code) {
  if (code.isEmpty()) this->set(&State::verifyCodeFailure, {});
  this->set(&State::verificationCode, code);
}

template <class State>
void VerifiedForm<State>::checkEmail(bool focus) {
  const Failure failure = focus ? Failure{} : emailFailure(this->state().email);
  if (focus || failure.isNotEmpty()) this->set(&State::verifyEmailFailure, failure);
}

template <class State>
void VerifiedForm<State>::handlePasswordHasFocus(bool focus) {
  const State& form = this->state();
  if (focus) return this->set(&State::verifyPasswordFailure, {});
  if (form.password.isEmpty()) return;
  if (form.password.size() < kMinPasswordLength)
    return this->set(&State::verifyPasswordFailure, shortPasswordMarker());
  if (!form.rePassword.isEmpty()) this->set(&State::verifyRePasswordFailure, mismatchFailure(form));
}

template <class State>
void VerifiedForm<State>::checkRePassword(bool focus, const QString& tooShortMessage) {
  const State& form = this->state();
  if (focus) return this->set(&State::verifyRePasswordFailure, {});
  if (form.rePassword.isEmpty()) return;
  const bool tooShort = form.rePassword.size() < kMinPasswordLength;
  this->set(&State::verifyRePasswordFailure,
            tooShort ? Failure{.message = tooShortMessage} : mismatchFailure(form));
}

template <class State>
Task<bool> VerifiedForm<State>::turnOnTime(bool resend) {
  // Only the reset keeps a failed resend on its code screen; otherwise it belongs to the address.
  const bool marksCode = resend && std::is_same_v<State, ResetState>;
  Failure VerifiedFormState::* failureField =
      marksCode ? &VerifiedFormState::verifyCodeFailure : &VerifiedFormState::verifyEmailFailure;
  showCountDown(VerificationState::loading, resendCounter_);
  const auto sent = co_await uses_.account.sendVerifyCode(uses_.app.state().fingerprint,
                                                          this->state().googleEmail(), codeType_);
  if (!sent) {
    this->set(&State::verificationState, VerificationState::idle);
    uses_.err.add({.failure = sent.error(), .showToast = false, .fromAccountForm = true});
    this->set(failureField, sent.error());
    co_return false;
  }
  if (!countDown_.active()) countDown_.startPeriodic(std::chrono::seconds(1), [this] { tick(); });
  co_return true;
}

template <class State>
void VerifiedForm<State>::tick() {
  if (resendCounter_ > 0) return showCountDown(VerificationState::start, resendCounter_--);
  resendCounter_ = kResendSeconds;
  countDown_.stop();
  showCountDown(VerificationState::idle, kResendSeconds);
}

template <class State>
void VerifiedForm<State>::showCountDown(VerificationState state, int count) {
  this->update([&](State& next) {
    next.verificationState = state;
    next.codeCount = count;
  });
}

template <class State>
void VerifiedForm<State>::clearTyping() {
  this->update([](State& next) {
    const VerifiedFormState empty;
    next.email = empty.email;
    next.verificationCode = empty.verificationCode;
    next.password = empty.password;
    next.showPassword = empty.showPassword;
    next.rePassword = empty.rePassword;
    next.showRePassword = empty.showRePassword;
    next.verifyEmailFailure = empty.verifyEmailFailure;
    next.verifyCodeFailure = empty.verifyCodeFailure;
    next.verifyPasswordFailure = empty.verifyPasswordFailure;
    next.verifyRePasswordFailure = empty.verifyRePasswordFailure;
  });
}

template <class State>
void VerifiedForm<State>::cancelVerification() {
  setVerificationCode("");
  showCountDown(VerificationState::idle, kResendSeconds);
}

template <class State>
Task<bool> VerifiedForm<State>::checkVerifyCode() {
  this->set(&State::codeVerifying, true);
  const auto checked = co_await uses_.account.checkVerifyCode(
      uses_.app.state().fingerprint, this->state().googleEmail(), this->state().verificationCode, codeType_);
  this->update([&](State& next) {
    next.codeVerifying = false;
    next.verifyCodeFailure = checked ? Failure{} : checked.error();
    // An accepted code proves the address; a failed resend left on it would block the last step.
    if (checked) next.verifyEmailFailure = {};
  });
  if (!checked) uses_.err.add({checked.error()});
  co_return checked.has_value();
}

template class VerifiedForm<RegisterState>;
template class VerifiedForm<ResetState>;

}  // namespace tarvikvpn
