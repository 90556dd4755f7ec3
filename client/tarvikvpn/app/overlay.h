// The state of LoadingOverlay.qml: the busy ring, and the toast.
#pragma once

#include <QObject>

#include "client/common/clock.h"
#include "client/tarvikvpn/host/loading_overlay.h"

namespace tarvikvpn {

class Overlay : public QObject, public LoadingOverlay {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool toasting READ toasting NOTIFY changed)
  // Stays while the toast fades out.
  Q_PROPERTY(QString toast READ toast NOTIFY changed)

 public:
  explicit Overlay(Clock& clock) : toastEnd_(clock) {}

  // A plain flag, not a count: one dismiss() ends the loading, however many show() calls came
  // before.
  void show() override { setLoading(true); }
  void dismiss() override { setLoading(false); }
  void showToast(const QString& message) override { showToast(message, std::chrono::seconds(2)); }
  void showToast(const QString& message, Duration shown);

  bool loading() const { return loading_; }
  bool toasting() const { return toasting_; }
  QString toast() const { return toast_; }
  // A toast holds input back just as loading does, so one of the default length blocks it for two
  // seconds.
  bool blocksInput() const { return loading_ || toasting_; }

 Q_SIGNALS:
  // One signal serves the three properties, so QML rereads them together.
  void changed();

 private:
  void setLoading(bool loading);

  bool loading_ = false;
  bool toasting_ = false;
  QString toast_;
  Timer toastEnd_;
};

}  // namespace tarvikvpn
