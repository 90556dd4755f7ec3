#include "client/tarvikvpn/routes/dialog.h"

namespace tarvikvpn {

void Dialog::back() {
  if (onBack_ == OnBack::closes) dismiss();
}

void Dialog::finish(bool accept) {
  if (!std::exchange(open_, false)) return;
  Q_EMIT closing();
  if (accept) Q_EMIT accepted();
  Q_EMIT closed();
}

}  // namespace tarvikvpn
