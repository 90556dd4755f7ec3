// The invitation code that may be entered before registering.
#pragma once

#include "client/common/state_holder.h"
#include "client/tarvikvpn/models/failure.h"

namespace tarvikvpn {

struct InviteState {
  static constexpr qsizetype kCodeLength = 8;

  QString inviteCode;
  Failure inviteFailure;
  bool inviteEndEditing = true;

  bool inviteCodeFullMessage() const {
    return inviteCode.size() == kCodeLength && !inviteFailure.isNotEmpty();
  }
  bool operator==(const InviteState&) const = default;
};

class InviteCubit : public StateHolder<InviteState> {
 public:
  void setInviteCode(const QString& code) { set(&InviteState::inviteCode, code); }
  void handleInviteCodeHasFocus(bool focus);
  void updateInitial() { setState({}); }
};

}  // namespace tarvikvpn
