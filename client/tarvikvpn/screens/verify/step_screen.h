// The three steps that registration and password reset share: the address, the code sent to it, and the new
// password. One screen of each serves both flows; the route names the flow, "/login/register/..." or
// "/login/reset/...", and the form is the flow's own holder.
#pragma once

#include "client/tarvikvpn/blocs/verified_form.h"
#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class RegisterCubit;
class ResetCubit;

class StepScreen : public Screen {
  Q_OBJECT
  // Whether this is a password reset, not a registration.
  Q_PROPERTY(bool resets READ resets CONSTANT)

 public:
  StepScreen(const ScreenContext& context, QString file);

  bool resets() const { return reset_ != nullptr; }

 protected:
  const VerifiedFormState& state() const { return form_.form(); }
  CodeForm& form() { return form_; }
  // "/login/register/" or "/login/reset/", followed by `step`.
  QString routeOf(const char* step) const;
  // The flow's bool, passed on from step to step: whether a signed-in user began it from the menu.
  bool startedSignedIn() const;

  RegisterCubit* registration_ = nullptr;
  ResetCubit* reset_ = nullptr;

 private:
  CodeForm& form_;
};

// RegisterEmailScreen and ResetEmailScreen in one.
class EmailStepScreen : public StepScreen {
  Q_OBJECT
  Q_PROPERTY(QString initialEmail READ initialEmail CONSTANT)
  Q_PROPERTY(bool showsEmailMark READ showsEmailMark NOTIFY changed)
  Q_PROPERTY(bool emailFailed READ emailFailed NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)

 public:
  explicit EmailStepScreen(const ScreenContext& context);

  void back() override;

  QString initialEmail() const { return initialEmail_; }
  bool showsEmailMark() const;
  bool emailFailed() const { return state().verifyEmailFailure.isNotEmpty(); }
  QString emailError() const { return state().verifyEmailFailure.message; }
  bool ready() const { return state().registerEmailFullMessage(); }
  // The spinner runs from the request to the first tick of the resend count-down.
  bool sending() const { return sending_ || state().verificationState == VerificationState::loading; }

  Q_INVOKABLE void setEmail(const QString& text) { form().setEmail(text); }
  Q_INVOKABLE void setEmailFocus(bool focus) { form().handleEmailHasFocus(focus); }
  Q_INVOKABLE void next();

 protected:
  void left() override;

 private:
  Task<> sendCode();

  QString initialEmail_;
  bool sending_ = false;  // Further presses are ignored meanwhile.
};

// RegisterCodeScreen and ResetCodeScreen in one.
class CodeStepScreen : public StepScreen {
  Q_OBJECT
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool codeFailed READ codeFailed NOTIFY changed)
  Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
  Q_PROPERTY(bool codeVerifying READ codeVerifying NOTIFY changed)
  Q_PROPERTY(bool resendable READ resendable NOTIFY changed)
  Q_PROPERTY(bool resendSending READ resendSending NOTIFY changed)
  Q_PROPERTY(QString resendText READ resendText NOTIFY changed)
  Q_PROPERTY(bool banned READ banned NOTIFY changed)
  Q_PROPERTY(QString banTimeLeft READ banTimeLeft NOTIFY changed)

 public:
  explicit CodeStepScreen(const ScreenContext& context);

  void back() override;

  QString email() const { return state().email; }
  bool codeFailed() const { return state().verifyCodeFailure.isNotEmpty(); }
  QString codeError() const { return state().verifyCodeFailure.message; }
  bool codeVerifying() const { return state().codeVerifying; }
  bool resendable() const { return state().verificationState == VerificationState::idle; }
  bool resendSending() const { return state().verificationState == VerificationState::loading; }
  QString resendText() const;
  bool banned() const;
  QString banTimeLeft() const;

  Q_INVOKABLE void setCode(const QString& code) { form().setVerificationCode(code); }
  // The code is complete.
  Q_INVOKABLE void check();
  Q_INVOKABLE void resend();
  // Asks whether to paste the first six characters of the clipboard, if it holds text.
  Q_INVOKABLE void offerPaste();

 Q_SIGNALS:
  void pasted(const QString& code);

 protected:
  void opened() override;
  void left() override;

 private:
  Task<> checkCode();
};

// RegisterPasswordScreen and ResetPasswordScreen in one.
class PasswordStepScreen : public StepScreen {
  Q_OBJECT
  Q_PROPERTY(bool passwordMasked READ passwordMasked NOTIFY changed)
  Q_PROPERTY(bool passwordFailed READ passwordFailed NOTIFY changed)
  Q_PROPERTY(bool rePasswordMasked READ rePasswordMasked NOTIFY changed)
  Q_PROPERTY(bool rePasswordFailed READ rePasswordFailed NOTIFY changed)
  Q_PROPERTY(QString rePasswordError READ rePasswordError NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)

 public:
  explicit PasswordStepScreen(const ScreenContext& context);

  // There is no way back to the code.
  void back() override {}

  bool passwordMasked() const { return state().showPassword; }
  bool passwordFailed() const { return state().verifyPasswordFailure.isNotEmpty(); }
  bool rePasswordMasked() const { return state().showRePassword; }
  bool rePasswordFailed() const { return state().verifyRePasswordFailure.isNotEmpty(); }
  QString rePasswordError() const { return state().verifyRePasswordFailure.message; }
  bool ready() const { return state().registerFullMessage(); }

  Q_INVOKABLE void setPassword(const QString& text) { form().setPassword(text); }
  Q_INVOKABLE void setPasswordFocus(bool focus) { form().handlePasswordHasFocus(focus); }
  Q_INVOKABLE void togglePasswordMask() { form().setShowPassword(!passwordMasked()); }
  Q_INVOKABLE void setRePassword(const QString& text) { form().setRePassword(text); }
  Q_INVOKABLE void setRePasswordFocus(bool focus) { form().handleRePasswordHasFocus(focus); }
  Q_INVOKABLE void toggleRePasswordMask() { form().setReShowPassword(!rePasswordMasked()); }
  Q_INVOKABLE void submit();

 private:
  Task<> run(Task<> request);
  void toastFailure(const Failure& before, const Failure& now);

  bool submitting_ = false;
};

}  // namespace tarvikvpn
