// The three steps of a registration, which ends with a sign-in.
#pragma once

#include "client/tarvikvpn/blocs/verified_form.h"

namespace tarvikvpn {

class RegisterCubit : public VerifiedForm<RegisterState> {
 public:
  RegisterCubit(const VerifiedFormUses& uses, const InviteCubit& invite);

  void setInitial() { setState({}); }
  void handleEmailHasFocus(bool focus) override;
  void handleRePasswordHasFocus(bool focus) override;
  Task<> registerAccount();
  void clearRegisterFail() { set(&RegisterState::registerFailure, {}); }

 private:
  void fail(const Failure& failure);

  const InviteCubit& invite_;
};

}  // namespace tarvikvpn
