// The sheet that leads a guest to signing in or registering.
#pragma once

#include "client/tarvikvpn/routes/navigator.h"

namespace tarvikvpn {

class VisitorNeedRegisterDialog : public Dialog {
  Q_OBJECT

 public:
  explicit VisitorNeedRegisterDialog(Navigator& navigator)
      : Dialog("dialogs/VisitorNeedRegisterDialog.qml", OnBack::closes), navigator_(navigator) {}

  Q_INVOKABLE void continueAt(const QString& route) {
    if (!isOpen()) return;
    accept();
    navigator_.push(route);
  }

 private:
  Navigator& navigator_;
};

}  // namespace tarvikvpn
