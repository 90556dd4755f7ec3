// The real side of the window host. It also sees the window's input first: it holds it back while the overlay
// shows, and recognises the ways of asking to go back.
#pragma once

#include <QPointer>
#include <QQuickWindow>

#include "client/tarvikvpn/host/window_host.h"

namespace tarvikvpn {

class Overlay;

class AppWindow : public QObject, public WindowHost {
  Q_OBJECT

 public:
  explicit AppWindow(const Overlay& overlay) : overlay_(overlay) {}

  // Comes before `show` and `hide`.
  void attach(QQuickWindow& window);
  QQuickWindow& window() const { return *window_; }

  void setListener(WindowListener* listener) override { listener_ = listener; }
  void setPreventClose(bool prevent) override { preventClose_ = prevent; }
  bool isPreventClose() const override { return preventClose_; }
  void show() override;
  void hide() override { window_->hide(); }
  void destroy() override;
  // A desktop window has no system bars over it.
  void showSystemOverlays(bool) override {}

 Q_SIGNALS:
  void backRequested();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;

  const Overlay& overlay_;
  QPointer<QQuickWindow> window_;
  WindowListener* listener_ = nullptr;
  bool preventClose_ = false;
};

}  // namespace tarvikvpn
