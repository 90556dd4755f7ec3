#include "client/tarvikvpn/blocs/reset_cubit.h"

#include "client/tarvikvpn/blocs/auth_cubit.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

ResetCubit::ResetCubit(const VerifiedFormUses& uses, LoadingOverlay& overlay)
    : VerifiedForm(uses, kVerifyPasswordChange), overlay_(overlay), banTimer_(uses.clock) {}

void ResetCubit::cancelEmail() {
  update([](ResetState& next) {
    next.email.clear();
    next.verifyEmailFailure = {};
  });
}

void ResetCubit::handleRePasswordHasFocus(bool focus) { checkRePassword(focus, S::re_password_error()); }

Task<> ResetCubit::changePassword(bool resetHome) {
  overlay_.show();
  const ResetState form = state();
  const auto changed = co_await uses_.account.changePassword(
      uses_.app.state().fingerprint, form.googleEmail(), form.password, form.verificationCode);
  if (!changed) {
    overlay_.dismiss();
    set(&ResetState::resetFailure, changed.error());
    co_return uses_.err.add({.failure = changed.error(), .fromAccountForm = true});
  }
  uses_.preferences.setResetPasswordTime(uses_.clock.nowMs());
  const auto onDone = [this] {
    overlay_.dismiss();
    startOver();
  };
  if (!co_await uses_.auth.login(form.googleEmail(), form.password, onDone, {.resetHome = resetHome})) {
    overlay_.dismiss();
  }
}

Duration ResetCubit::banTimeLeft() const {
  constexpr Duration kBan = 900s;
  const qint64 changedAt = uses_.preferences.resetPasswordTime().value_or(0);
  return changedAt <= 0 ? Duration::zero() : Duration(changedAt - uses_.clock.nowMs()) + kBan;
}

void ResetCubit::updateBanPeriodCountDown() {
  if (!banPeriodRunning()) return;
  banTimer_.startPeriodic(1s, [this, remaining = banTimeLeft() / 1s]() mutable {
    if (remaining > 0) return set(&ResetState::banPeriodCountDown, --remaining);
    banTimer_.stop();
    uses_.preferences.setResetPasswordTime(0);
    update([](ResetState& next) {
      next.banPeriodCountDown = 0;
      next.resetPasswordBanPeriod = false;
    });
  });
}

}  // namespace tarvikvpn
