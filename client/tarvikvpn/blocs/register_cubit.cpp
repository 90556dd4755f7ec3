#include "client/tarvikvpn/blocs/register_cubit.h"

#include "client/tarvikvpn/blocs/auth_cubit.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/invite_cubit.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/l10n/s.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {

RegisterCubit::RegisterCubit(const VerifiedFormUses& uses, const InviteCubit& invite)
    : VerifiedForm(uses, kVerifyRegistration), invite_(invite) {}

void RegisterCubit::handleEmailHasFocus(bool focus) {
  set(&RegisterState::emailEndEditing, !focus);
  checkEmail(focus);
}

void RegisterCubit::handleRePasswordHasFocus(bool focus) { checkRePassword(focus, S::password_limit()); }

Task<> RegisterCubit::registerAccount() {
  set(&RegisterState::registering, true);
  const RegisterState form = state();
  const MyAppState device = uses_.app.state();
  const QString entered = invite_.state().inviteCode;
  const auto inviteCode = entered.isEmpty() ? uses_.preferences.invitationCode() : entered;

  const auto registered = co_await uses_.account.registerAccount(
      device.fingerprint, form.googleEmail(), form.password, form.verificationCode, device.idsModel,
      device.deviceInfoJson, inviteCode);
  if (!registered) co_return fail(registered.error());
  if (inviteCode) uses_.preferences.setInvitationCode("");

  const auto onDone = [this] { set(&RegisterState::registering, false); };
  const auto signIn =
      co_await uses_.auth.login(form.googleEmail(), form.password, onDone, {.needRethrow = true});
  if (!signIn) fail(signIn.error());
}

void RegisterCubit::fail(const Failure& failure) {
  update([&](RegisterState& next) {
    next.registering = false;
    next.registerFailure = failure;
  });
  uses_.err.add({.failure = failure, .fromAccountForm = true});
}

}  // namespace tarvikvpn
