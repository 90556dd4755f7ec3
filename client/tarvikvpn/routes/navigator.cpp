#include "client/tarvikvpn/routes/navigator.h"

namespace tarvikvpn {

Navigator::~Navigator() { leaveAll(); }

ScreenContext Navigator::contextFor(const QString& route, const QVariant& argument) {
  return {root_, overlay_, *this, route, argument};
}

Screen* Navigator::push(const QString& route, const QVariant& argument) {
  return add(routes_(contextFor(route, argument)));
}

void Navigator::replaceAll(const QString& route, const QVariant& argument) {
  // The screens go first, so that none of them reacts to the closing of its dialog.
  leaveAll();
  while (!dialogs_.isEmpty()) dialogs_.last()->dismiss();
  push(route, argument);
}

Screen* Navigator::add(std::unique_ptr<Screen> made) {
  Screen* screen = made.release();
  screen->setParent(this);
  screen->canClose_ = !screens_.isEmpty();
  screens_.append(screen);
  if (screen->canClose_) {
    Q_EMIT pushed(screen);
  } else {
    Q_EMIT replaced(screen);
  }
  screen->opened();
  return screen;
}

void Navigator::pop() {
  Screen* screen = screens_.takeLast();
  screen->leave();
  Q_EMIT popped(screen);
}

void Navigator::leaveAll() {
  while (!screens_.isEmpty()) screens_.takeLast()->leave();
}

Dialog* Navigator::show(std::unique_ptr<Dialog> made) {
  Dialog* dialog = made.release();
  dialog->setParent(this);
  dialogs_.append(dialog);
  connect(dialog, &Dialog::closing, this, [this, dialog] { dialogs_.removeOne(dialog); });
  Q_EMIT dialogShown(dialog);
  return dialog;
}

void Navigator::back() {
  if (!dialogs_.isEmpty()) {
    dialogs_.last()->back();
  } else if (top()) {
    top()->back();
  }
}

}  // namespace tarvikvpn
