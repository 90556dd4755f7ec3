#include "client/tarvikvpn/blocs/login_cubit.h"

#include "client/tarvikvpn/blocs/auth_cubit.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/form_rules.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {
namespace {

constexpr char kUnknownAccount[] = "2002";
constexpr char kWrongPassword[] = "51005";

}  // namespace

bool LoginState::loginFullMessage() const {
  return !email.isEmpty() && password.size() >= kMinPasswordLength && !verifyEmailFailure.isNotEmpty() &&
         !verifyPasswordFailure.isNotEmpty();
}

LoginCubit::LoginCubit(LoadingOverlay& overlay, PreferencesRepository& preferences, AuthCubit& auth,
                       ErrorBloc& err)
    : overlay_(overlay), preferences_(preferences), auth_(auth), err_(err) {
  setInitial();
}

void LoginCubit::setInitial() {
  const UserKey remembered = preferences_.userKey().value_or(UserKey{});
  setState({.email = remembered.email, .password = remembered.keepLogin ? remembered.password : QString()});
}

void LoginCubit::handleEmailHasFocus(bool focus) {
  set(&LoginState::emailEndEditing, !focus);
  if (!focus && state().email.isEmpty()) return;
  const Failure failure = emailFailure(state().email);
  if (!focus && !failure.isNotEmpty()) preferences_.updateUserKey({.email = state().email});
  set(&LoginState::verifyEmailFailure, failure);
}

void LoginCubit::handlePasswordHasFocus(bool focus) {
  if (focus) set(&LoginState::verifyPasswordFailure, {});
}

Task<> LoginCubit::login() {
  overlay_.show();
  const auto onDone = [this] {
    overlay_.dismiss();
    setInitial();
  };
  const auto signIn =
      co_await auth_.login(state().googleEmail(), state().password, onDone, {.needRethrow = true});
  if (signIn) co_return;

  overlay_.dismiss();
  const Failure& failure = signIn.error();
  if (failure.code == kUnknownAccount) co_return set(&LoginState::verifyEmailFailure, failure);
  if (failure.code == kWrongPassword) co_return set(&LoginState::verifyPasswordFailure, failure);
  update([](LoginState& next) { next.verifyEmailFailure = next.verifyPasswordFailure = {}; });
  err_.add({.failure = failure, .fromAccountForm = true});
}

}  // namespace tarvikvpn
