/*
 * Switches the busy flag and the toast, emitting changed() after each switch; a timer ends the
 * toast.
 */
#include "client/tarvikvpn/app/overlay.h"

namespace tarvikvpn {

void Overlay::setLoading(bool loading) {
  loading_ = loading;
  Q_EMIT changed();
}

void Overlay::showToast(const QString& message, Duration shown) {
  toast_ = message;
  toasting_ = true;
  toastEnd_.startOnce(shown, [this] {
    toasting_ = false;
    Q_EMIT changed();
  });
  Q_EMIT changed();
}

}  // namespace tarvikvpn
