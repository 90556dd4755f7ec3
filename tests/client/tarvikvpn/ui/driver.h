// Uses the app as a person does, with real mouse and key events, and only on what is in view. Items are named
// by their objectName; "a/b" is a "b" somewhere inside an "a".
#pragma once

#include <QQuickItem>

#include "client/tarvikvpn/app/app.h"
#include "tests/client/support/event_loop.h"

namespace tarvikvpn::testing {

class Driver {
 public:
  explicit Driver(App& app) : app_(app) {}

  // Null unless it is visible. Dialogs are searched before screens.
  QQuickItem* find(const QString& path) const;
  bool shows(const QString& path) const { return find(path) != nullptr; }
  QVariant property(const QString& path, const char* name) const;
  QString text(const QString& path) const { return property(path, "text").toString(); }
  // In the window's coordinates.
  QPoint centerOf(const QString& path) const;
  // The route names from the bottom to the top; a page without one goes by the name of its file.
  QStringList routes() const;

  // These wait for the item to appear and to stand still.
  void click(const QString& path);
  // Replaces the text of an input, once the window takes input again.
  void type(const QString& path, const QString& text);
  void drag(const QString& path, QPoint distance);

  void clickAt(QPoint position, Qt::MouseButton button = Qt::LeftButton);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  // All waiting ends the test, as failed, when it is in vain.
  void waitFor(const QString& path) const;
  void waitForRoutes(const QStringList& expected) const;
  void waitForText(const QString& path, const QString& expected) const;
  // Waits until screens and dialogs have finished coming and going.
  void settle() const;

 private:
  // Waits until the item stands in view, and gives the middle of what shows of it.
  QPoint reach(const QString& path) const;

  App& app_;
};

// Makes the application object, on the offscreen platform unless the environment names another. A first
// member of fixtures.
struct Gui {
  Gui();
};

// Turns each warning of Qt or QML into a test failure, for as long as it lives.
class WarningsFail {
 public:
  WarningsFail();
  ~WarningsFail();

 private:
  QtMessageHandler previous_;
};

}  // namespace tarvikvpn::testing
