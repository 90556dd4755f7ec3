/*
 * Filters the attached window's events before Qt delivers them. A close goes to the listener first
 * and ends the app unless closing is prevented. Other events are then checked against the overlay,
 * and last for a request to go back.
 */
#include "client/tarvikvpn/app/app_window.h"

#include <QCoreApplication>

#include "client/tarvikvpn/app/overlay.h"

namespace tarvikvpn {
namespace {

// Releases always pass, so that a press from before the overlay is never left hanging.
bool beginsInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool asksToGoBack(const QEvent& event) {
  if (event.type() == QEvent::MouseButtonPress) {
    return static_cast<const QMouseEvent&>(event).button() == Qt::BackButton;
  }
  if (event.type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  return key.key() == Qt::Key_Back ||
         (key.key() == Qt::Key_Left && key.modifiers().testFlag(Qt::AltModifier));
}

}  // namespace

void AppWindow::attach(QQuickWindow& window) {
  window_ = &window;
  window.installEventFilter(this);
}

void AppWindow::show() {
  // Clearing just the minimised bit lets a maximised or full-screen window come back in that
  // state.
  window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
  window_->setVisible(true);
  window_->raise();
  window_->requestActivate();
}

void AppWindow::destroy() { QCoreApplication::exit(0); }

bool AppWindow::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Close) {
    if (listener_) listener_->onWindowClose();
    // Read after the listener has run, so a setPreventClose() call made there counts for this very
    // close.
    if (!preventClose_) destroy();
    event->setAccepted(!preventClose_);
    return preventClose_;
  }
  // A back key pressed while the overlay blocks is swallowed like other input, and emits nothing.
  if (overlay_.blocksInput()) return beginsInput(*event);
  if (!asksToGoBack(*event)) return false;
  Q_EMIT backRequested();
  return true;
}

}  // namespace tarvikvpn
