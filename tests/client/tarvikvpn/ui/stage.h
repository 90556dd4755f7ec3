// The app in a window, with a fresh profile and a clock that stands still, but with no engine and no service:
// a test sets the holders' states itself.
#pragma once

#include <QTemporaryDir>

#include "tests/client/support/fake_clock.h"
#include "tests/client/support/fake_hosts.h"
#include "tests/client/tarvikvpn/ui/driver.h"

namespace tarvikvpn::testing {

// Edits a holder's state as the holder itself would.
template <class State>
void force(StateHolder<State>& holder, std::type_identity_t<std::function<void(State&)>> edit) {
  struct Access : StateHolder<State> {
    using StateHolder<State>::update;
  };
  (holder.*&Access::update)(edit);
}

class Stage {
  Gui gui_;
  WarningsFail warnings_;
  QTemporaryDir folder_;

 public:
  // Shows the window, with no screen yet.
  Stage();

  // Gives the app a member's account and locations with statistics. "frankfurt" is the first, and "tokyo" a
  // favourite.
  void signIn();
  // Replaces the stack by the first route, and pushes the others.
  void open(const QStringList& routes);
  void setStatus(OstrelXStatus status);

  FakeClock clock;
  FakeNativeHost native;
  FakeTray tray;
  FakeAdPlugin ads;
  App app;
  AppBlocs& blocs = app.root().blocs;
  PreferencesRepository& preferences = app.root().repositories.preferences;
  Navigator& navigator = app.navigator();
  Driver ui{app};
};

}  // namespace tarvikvpn::testing
