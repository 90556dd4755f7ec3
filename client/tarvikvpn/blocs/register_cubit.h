// The three steps of a registration, which ends with a sign-in.
#pragma once

#include "client/tarvikvpn/blocs/verified_form.h"

namespace tarvikvpn {

class RegisterCubit : public VerifiedForm<RegisterState> {
 public:
  RegisterCubit(const VerifiedFormUses& uses, const InviteCubit& invite);

  void setInitial() { setState({}); }
  void handleEmailHasFocus(bool focus);
  void handleRePasswordHasFocus(bool focus);
  // Sends a code; says whether it went out.
  Task<bool> turnOnTime() { return sendCode(&RegisterState::verifyEmailFailure); }
  Task<> registerAccount();
  void clearRegisterFail() { set(&RegisterState::registerFailure, {}); }

 private:
  void fail(const Failure& failure);

  const InviteCubit& invite_;
};

}  // namespace tarvikvpn
