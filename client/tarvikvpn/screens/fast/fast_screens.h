// The screens before an account: the VPN permission, and the ways in for a device where nobody is signed in.
// Nothing in a normal run leads to them.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

struct VpnState;

// Start at once as a guest, or sign in, or register.
class FastScreen : public Screen {
  Q_OBJECT

 public:
  explicit FastScreen(const ScreenContext& context);

  bool showsErrors() const override { return true; }

  Q_INVOKABLE void startAsGuest();
  Q_INVOKABLE void signIn() { push("/login"); }
  Q_INVOKABLE void signUp() { push("/login/register/email"); }
};

// Asks for the permission to set up the VPN, and moves on once the VPN side is prepared.
class VpnAuthScreen : public Screen {
  Q_OBJECT

 public:
  explicit VpnAuthScreen(const ScreenContext& context);

  Q_INVOKABLE void authorize();

 protected:
  void opened() override;

 private:
  // To the splash when someone is signed in on this device, else to the guest start.
  void goPage(const VpnState& vpn);
};

}  // namespace tarvikvpn
