// The app has no access to the network. The screen leaves by itself when the account's page moves on.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class NetworkDeniedScreen : public Screen {
 public:
  explicit NetworkDeniedScreen(const ScreenContext& context);

  QString motion() const override { return "none"; }
  void back() override {}
};

}  // namespace tarvikvpn
