#include "client/tarvikvpn/blocs/error_bloc.h"

#include "client/tarvikvpn/l10n/s.h"

namespace tarvikvpn {
namespace {

constexpr qint64 kNoNetwork = 100;
constexpr qint64 kFirstAlert = 40000;
constexpr qint64 kLastAlert = 49999;
constexpr qint64 kSessionEnded = 41007;
constexpr qint64 kSpecial = 51007;

}  // namespace

void ErrorBloc::add(const AppErrorEvent& event) {
  const Failure& failure = event.failure;
  if (failure.code == "1002") return onAccountState(AuthGoPage::denied, std::nullopt);
  if (failure.code == "2005") return onAccountState(AuthGoPage::limit, std::nullopt);
  if (failure.code == "2006" || (failure.code == "2002" && !event.fromAccountForm)) {
    return onAccountState(AuthGoPage::failed, failure);
  }

  bool isNumber = false;
  const qint64 code = failure.code.toLongLong(&isNumber);
  if (!isNumber) return;
  if (code >= kFirstAlert && code <= kLastAlert) {
    show(code == kSessionEnded ? ErrorState::Kind::alertToLogin : ErrorState::Kind::alert, failure);
  } else if (code == kSpecial) {
    show(ErrorState::Kind::special, failure);
  } else if (event.showToast) {
    show(ErrorState::Kind::toast,
         code == kNoNetwork ? Failure{failure.code, S::no_available_networks()} : failure);
  }
}

void ErrorBloc::show(ErrorState::Kind kind, const Failure& failure) {
  announce({kind, failure});
  setState({});
}

}  // namespace tarvikvpn
