// The stack of screens and the dialogs above it. RouteHost.qml follows its signals.
#pragma once

#include <functional>

#include "client/tarvikvpn/routes/dialog.h"
#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class Navigator : public QObject {
  Q_OBJECT

 public:
  // Makes the screen of `context.route`; never null.
  using RouteTable = std::function<std::unique_ptr<Screen>(const ScreenContext& context)>;

  Navigator(AppRoot& root, LoadingOverlay& overlay, RouteTable routes)
      : root_(root), overlay_(overlay), routes_(std::move(routes)) {}
  ~Navigator() override;

  Screen* push(const QString& route, const QVariant& argument = {});

  // Pushes a page that has no route name.
  template <class Page, class... Arguments>
  Screen* pushPage(Arguments&&... arguments) {
    return add(std::make_unique<Page>(contextFor({}, {}), std::forward<Arguments>(arguments)...));
  }

  // Closes every dialog, and makes this route the only one.
  void replaceAll(const QString& route, const QVariant& argument = {});

  Dialog* show(std::unique_ptr<Dialog> dialog);

  // Passes the user's request to the top dialog or, without one, to the top screen.
  void back();

  // From the bottom to the top.
  const QList<Screen*>& screens() const { return screens_; }
  const QList<Dialog*>& dialogs() const { return dialogs_; }
  Screen* top() const { return screens_.isEmpty() ? nullptr : screens_.last(); }

 Q_SIGNALS:
  void pushed(QObject* screen);
  void popped(QObject* screen);
  void replaced(QObject* screen);
  void dialogShown(QObject* dialog);

 private:
  friend class Screen;

  ScreenContext contextFor(const QString& route, const QVariant& argument);
  Screen* add(std::unique_ptr<Screen> screen);
  void pop();
  void leaveAll();

  AppRoot& root_;
  LoadingOverlay& overlay_;
  RouteTable routes_;
  QList<Screen*> screens_;
  QList<Dialog*> dialogs_;
};

}  // namespace tarvikvpn
