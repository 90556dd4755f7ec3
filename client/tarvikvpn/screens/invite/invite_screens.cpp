#include "client/tarvikvpn/screens/invite/invite_screens.h"

#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {

bool InviteStepScreen::asGuest() const {
  return argument().typeId() == QMetaType::Bool && argument().toBool();
}

void InviteStepScreen::goOn() {
  if (!isTop()) return;
  if (asGuest()) {
    blocs().auth.handleFastLogin();
  } else {
    push("/login/register/email");
  }
}

InviteScreen::InviteScreen(const ScreenContext& context)
    : InviteStepScreen(context, "screens/invite/InviteScreen.qml") {}

void InviteScreen::enterCode() { push("/login/invite", asGuest()); }

void InviteScreen::noCode() {
  if (asGuest()) preferences().setInvitationCode("");
  goOn();
}

InviteCodeScreen::InviteCodeScreen(const ScreenContext& context)
    : InviteStepScreen(context, "screens/invite/InviteCodeScreen.qml"), form_(blocs().invite) {
  watch({&form_});
}

bool InviteCodeScreen::showsMark() const {
  return !form_.state().inviteCode.isEmpty() && form_.state().inviteEndEditing;
}

bool InviteCodeScreen::failed() const { return form_.state().inviteFailure.isNotEmpty(); }

QString InviteCodeScreen::error() const { return form_.state().inviteFailure.message; }

bool InviteCodeScreen::ready() const { return form_.state().inviteCodeFullMessage(); }

void InviteCodeScreen::setCode(const QString& code) { form_.setInviteCode(code); }

void InviteCodeScreen::setFocus(bool focus) { form_.handleInviteCodeHasFocus(focus); }

void InviteCodeScreen::next() {
  if (!ready()) return;
  preferences().setInvitationCode(form_.state().inviteCode);
  goOn();
}

void InviteCodeScreen::left() { form_.updateInitial(); }

}  // namespace tarvikvpn
