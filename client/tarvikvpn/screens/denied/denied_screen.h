// The service refuses this region. There is no way on: going back ends the app.
#pragma once

#include <QCoreApplication>

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class DeniedScreen : public Screen {
 public:
  explicit DeniedScreen(const ScreenContext& context) : Screen(context, "screens/denied/DeniedScreen.qml") {}

  void back() override { QCoreApplication::exit(0); }
};

}  // namespace tarvikvpn
