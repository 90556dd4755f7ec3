// Says why starting up or signing in failed, and offers to try again.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class FailedScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(QString explanation READ explanation NOTIFY changed)

 public:
  explicit FailedScreen(const ScreenContext& context);

  QString explanation() const;
  Q_INVOKABLE void tryAgain();

  void back() override {}
};

}  // namespace tarvikvpn
