/*
 * Runs the address, code and password steps for both registration and password reset. The route's
 * prefix picks the flow once, in the base constructor, and from then on exactly one of
 * `registration_` and `reset_` is set, so the methods branch on these pointers. The first two
 * steps await their request under the task guard and push the next route only when it succeeds.
 * The form belongs to the app's blocs and not to a screen, so what was typed is carried from step
 * to step until a `left` handler empties it.
 */
#include "client/tarvikvpn/screens/verify/step_screen.h"

#include <QClipboard>
#include <QGuiApplication>

#include "client/tarvikvpn/blocs/register_cubit.h"
#include "client/tarvikvpn/blocs/reset_cubit.h"
#include "client/tarvikvpn/dialogs/dialogs.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/utils/formater.h"

namespace tarvikvpn {
namespace {

constexpr char kResetRoutes[] = "/login/reset/";
constexpr char kRegisterRoutes[] = "/login/register/";
constexpr qsizetype kCodeLength = 6;

bool resetsBy(const ScreenContext& context) { return context.route.startsWith(kResetRoutes); }

// Any route outside the reset prefix gets the registration form. The reference points into the
// root's blocs, which must outlive the screen.
CodeForm& formOf(const ScreenContext& context) {
  AppBlocs& blocs = context.root.blocs;
  if (resetsBy(context)) return blocs.reset;
  return blocs.registration;
}

}  // namespace

StepScreen::StepScreen(const ScreenContext& context, QString file)
    : Screen(context, std::move(file)), form_(formOf(context)) {
  if (resetsBy(context)) {
    reset_ = &blocs().reset;
  } else {
    registration_ = &blocs().registration;
  }
  watch({&form_.notifier()});
}

// `routeOf("code")` gives "/login/reset/code" in a reset and "/login/register/code" in a
// registration.
QString StepScreen::routeOf(const char* step) const {
  return QString(resets() ? kResetRoutes : kRegisterRoutes) + step;
}

// The type is tested first, so a missing argument, as registration pushes it, or one of another
// type counts as false instead of being converted.
bool StepScreen::startedSignedIn() const {
  return argument().typeId() == QMetaType::Bool && argument().toBool();
}

EmailStepScreen::EmailStepScreen(const ScreenContext& context)
    : StepScreen(context, "screens/verify/EmailStepScreen.qml") {
  // A reset begins with an empty form. A registration may begin with the address that the sign-in did not
  // find.
  if (reset_) reset_->startOver();
  if (registration_) initialEmail_ = state().email;
}

bool EmailStepScreen::showsEmailMark() const {
  return registration_ && !state().email.isEmpty() && registration_->state().emailEndEditing;
}

void EmailStepScreen::back() {
  close();
  if (reset_) reset_->cancelEmail();
}

void EmailStepScreen::next() {
  if (ready() && !sending_) sendCode();
}

Task<> EmailStepScreen::sendCode() {
  // Raised before the request is awaited, so that `next` turns away a second press while it runs.
  sending_ = true;
  Q_EMIT changed();
  const bool sent = co_await tasks().guard(form().turnOnTime(false));
  sending_ = false;
  Q_EMIT changed();
  // The false tells the later steps of a reset that it began at this address step and not from the
  // menu.
  if (sent) push(routeOf("code"), resets() ? QVariant(false) : QVariant());
}

// Leaving the first step, backwards or at the end of the flow, empties the form.
void EmailStepScreen::left() {
  if (registration_) registration_->setInitial();
  if (reset_) reset_->startOver();
}

CodeStepScreen::CodeStepScreen(const ScreenContext& context)
    : StepScreen(context, "screens/verify/CodeStepScreen.qml") {}

QString CodeStepScreen::resendText() const {
  // A `codeCount` of 42 appends "(42)" while the count-down runs; in the other states the text
  // ends with the space.
  const bool counting = state().verificationState == VerificationState::start;
  return S::text("re_send") + ' ' + (counting ? QString("(%1)").arg(state().codeCount) : QString());
}

// A registration has no `reset_` and so is never banned.
bool CodeStepScreen::banned() const { return reset_ && reset_->state().resetPasswordBanPeriod; }

QString CodeStepScreen::banTimeLeft() const {
  return reset_ ? constructTime(reset_->state().banPeriodCountDown) : QString();
}

void CodeStepScreen::back() {
  close();
  form().cancelVerification();
}

void CodeStepScreen::check() {
  if (!codeVerifying() && !banned()) checkCode();
}

Task<> CodeStepScreen::checkCode() {
  const bool accepted = co_await tasks().guard(form().checkVerifyCode());
  // Passes the reset's bool on unchanged, since the password step needs it for `changePassword`.
  if (accepted) push(routeOf("password"), resets() ? QVariant(startedSignedIn()) : QVariant());
}

void CodeStepScreen::resend() {
  if (resendable() && !banned()) form().turnOnTime(true);
}

void CodeStepScreen::offerPaste() {
  // Trimmed before it is cut, so that leading blanks do not use up the six characters: "  1234567"
  // offers "123456".
  const QString code = QGuiApplication::clipboard()->text().trimmed().left(kCodeLength);
  if (code.isEmpty() || !isTop()) return;
  // The lambda keeps its own copy of the code, so the text offered is the text pasted even if the
  // clipboard changes while the dialog is open.
  connect(showPasteCodeDialog(navigator(), code), &Dialog::accepted, listening(),
          [this, code] { Q_EMIT pasted(code); });
}

// The ban is counted from the time of the last change, which the preferences keep across restarts.
void CodeStepScreen::opened() {
  // A time that was never stored counts as 0, which means that there is no ban to restore.
  if (!reset_ || preferences().resetPasswordTime().value_or(0) <= 0) return;
  reset_->updateResetPasswordBanPeriod(reset_->banPeriodRunning());
  reset_->updateBanPeriodCountDown();
}

void CodeStepScreen::left() {
  if (!reset_) return;
  // Released on every way out of a reset, while the form is emptied here only for the menu's flow;
  // otherwise `EmailStepScreen::left` does that.
  reset_->releaseBanPeriodTimer();
  // The menu's flow has no address step beneath, which would end it.
  if (startedSignedIn()) reset_->startOver();
}

PasswordStepScreen::PasswordStepScreen(const ScreenContext& context)
    : StepScreen(context, "screens/verify/PasswordStepScreen.qml") {
  if (registration_) {
    registration_->listen(listening(), [this](const RegisterState& before, const RegisterState& now) {
      // Acts only when the flag flips, so that other changes of the state do not show or dismiss
      // the overlay again.
      if (before.registering != now.registering) {
        if (now.registering) {
          overlay().show();
        } else {
          overlay().dismiss();
        }
      }
      toastFailure(before.registerFailure, now.registerFailure);
    });
  }
  if (reset_) {
    reset_->listen(listening(), [this](const ResetState& before, const ResetState& now) {
      toastFailure(before.resetFailure, now.resetFailure);
    });
  }
}

void PasswordStepScreen::submit() {
  // `submitting_` stays set until `run` has finished awaiting, so a second press cannot start a
  // second request.
  if (!ready() || submitting_) return;
  // Only one of the two pointers is set, so one press starts one request.
  if (registration_) run(registration_->registerAccount());
  if (reset_) run(reset_->changePassword(startedSignedIn()));
}

Task<> PasswordStepScreen::run(Task<> request) {
  submitting_ = true;
  co_await tasks().guard(std::move(request));
  submitting_ = false;
}

// Clearing the failure lets the same one show again on the next press.
void PasswordStepScreen::toastFailure(const Failure& before, const Failure& now) {
  // A change to an empty failure shows nothing, so the clearing below does not raise another
  // toast.
  if (before == now || !now.isNotEmpty()) return;
  overlay().showToast(now.message);
  if (registration_) registration_->clearRegisterFail();
  if (reset_) reset_->clearResetFail();
}

}  // namespace tarvikvpn
