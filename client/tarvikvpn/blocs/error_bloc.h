// Decides by its code what the user sees of a failure: a toast, an alert, or an account-state page.
#pragma once

#include "client/common/state_holder.h"
#include "client/tarvikvpn/blocs/auth_state.h"

namespace tarvikvpn {

// Every kind returns to `initial` at once, so that the same failure can be shown again: use `listen`.
struct ErrorState {
  enum class Kind {
    initial,
    toast,
    alert,
    alertToLogin,  // Closing the alert signs the user out.
    special,
  };

  Kind kind = Kind::initial;
  Failure failure;
  bool operator==(const ErrorState&) const = default;
};

struct AppErrorEvent {
  Failure failure;
  bool showToast = true;
  bool fromAccountForm = false;  // There "2002" only says that the address is unknown.
};

class ErrorBloc : public StateHolder<ErrorState> {
 public:
  void add(const AppErrorEvent& event);

  // Installed by the sign-in holder: signs the user out and goes to the page.
  std::function<void(AuthGoPage, std::optional<Failure>)> onAccountState;

 private:
  void show(ErrorState::Kind kind, const Failure& failure);
};

}  // namespace tarvikvpn
