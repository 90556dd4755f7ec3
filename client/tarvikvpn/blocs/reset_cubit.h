// The three steps of a password reset, which ends with a sign-in and a ban of 900 s on the next reset.
#pragma once

#include "client/tarvikvpn/blocs/verified_form.h"

namespace tarvikvpn {

class ResetCubit : public VerifiedForm<ResetState> {
 public:
  ResetCubit(const VerifiedFormUses& uses, LoadingOverlay& overlay);

  void cancelEmail();
  void handleEmailHasFocus(bool focus) { checkEmail(focus); }
  void handleRePasswordHasFocus(bool focus);
  // Sends a code; says whether it went out. A failure marks the code field on a resend, else the address.
  Task<bool> turnOnTime(bool resend = true);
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
