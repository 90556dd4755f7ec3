// The three steps of a password reset, which ends with a sign-in and a ban of 900 s on the next reset.
#pragma once

#include "client/tarvikvpn/blocs/verified_form.h"

namespace tarvikvpn {

class ResetCubit : public VerifiedForm<ResetState> {
 public:
  ResetCubit(const VerifiedFormUses& uses, LoadingOverlay& overlay);

  void cancelEmail();
  // Empties the form at either end of a flow, so that a new one starts from empty inputs. The resend
  // count-down and the ban go on.
  void startOver() {
    clearTyping();
    clearResetFail();
  }
  void handleEmailHasFocus(bool focus) override { checkEmail(focus); }
  void handleRePasswordHasFocus(bool focus) override;
  Task<> changePassword(bool resetHome);
  void clearResetFail() { set(&ResetState::resetFailure, {}); }

  // Whether the stored time of the last change is less than 900 s ago.
  bool banPeriodRunning() const { return banTimeLeft() > Duration::zero(); }
  void updateResetPasswordBanPeriod(bool banned) { set(&ResetState::resetPasswordBanPeriod, banned); }
  // Counts a running ban down in the state, until it ends or the timer is released.
  void updateBanPeriodCountDown();
  void releaseBanPeriodTimer() { banTimer_.stop(); }

 private:
  Duration banTimeLeft() const;

  LoadingOverlay& overlay_;
  Timer banTimer_;
};

}  // namespace tarvikvpn
