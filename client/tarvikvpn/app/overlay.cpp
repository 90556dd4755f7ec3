#include "client/tarvikvpn/app/overlay.h"

namespace tarvikvpn {

void Overlay::setLoading(bool loading) {
  loading_ = loading;
  Q_EMIT changed();
}

void Overlay::showToast(const QString& message) {
  toast_ = message;
  toasting_ = true;
  toastEnd_.startOnce(std::chrono::seconds(2), [this] {
    toasting_ = false;
    Q_EMIT changed();
  });
  Q_EMIT changed();
}

}  // namespace tarvikvpn
