#include "client/tarvikvpn/blocs/invite_cubit.h"

#include "client/tarvikvpn/l10n/s.h"

namespace tarvikvpn {

void InviteCubit::handleInviteCodeHasFocus(bool focus) {
  set(&InviteState::inviteEndEditing, !focus);
  const qsizetype length = state().inviteCode.size();
  if (!focus && length == 0) return;
  const bool tooShort = !focus && length < InviteState::kCodeLength;
  set(&InviteState::inviteFailure, tooShort ? Failure{.message = S::invite_code_error()} : Failure{});
}

}  // namespace tarvikvpn
