// The view model of a page. A screen reads the state holders, calls them, and moves between routes; its QML
// file has a ScreenPage as its root and knows it as "screen". Its listeners and sequences end when it is
// left, and go on while it is only covered.
#pragma once

#include <QVariant>
#include <initializer_list>
#include <memory>

#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/auth_state.h"
#include "client/tarvikvpn/routes/view.h"

namespace tarvikvpn {

class AppRoot;
class Dialog;
class LoadingOverlay;
class Navigator;
class PreferencesRepository;
class StateNotifier;
struct AppBlocs;

struct ScreenContext {
  AppRoot& root;
  LoadingOverlay& overlay;
  Navigator& navigator;
  QString route;  // Empty for a page without a name.
  QVariant argument;
};

class Screen : public View {
  Q_OBJECT
  Q_PROPERTY(QString motion READ motion CONSTANT)
  // Whether a screen lies beneath.
  Q_PROPERTY(bool canClose MEMBER canClose_ CONSTANT)

 public:
  Screen(const ScreenContext& context, QString file);

  const QString& route() const { return context_.route; }
  // How it comes and goes: "fade", "slide" (from the bottom edge) or "none".
  virtual QString motion() const { return route().isEmpty() ? "slide" : "fade"; }
  // The app's alerts and toasts show only while such a screen is on the stack.
  virtual bool showsErrors() const { return false; }
  // The user asks to go back.
  Q_INVOKABLE virtual void back() { close(); }

  // These do nothing unless this is the top screen, so a double click or a late answer cannot move twice.
  Q_INVOKABLE void close(const QVariant& result = {});
  Q_INVOKABLE void push(const QString& route, const QVariant& argument = {});

 Q_SIGNALS:
  // After `close`, with its result.
  void finished(const QVariant& result);

 protected:
  // It is on the stack, and its QML item exists.
  virtual void opened() {}
  virtual void left() {}

  AppRoot& root() const { return context_.root; }
  AppBlocs& blocs() const;
  PreferencesRepository& preferences() const;
  LoadingOverlay& overlay() const { return context_.overlay; }
  Navigator& navigator() const { return context_.navigator; }
  const QVariant& argument() const { return context_.argument; }
  bool isTop() const;

  // The context for listeners, and the scope for sequences.
  const QObject* listening() const { return listening_.get(); }
  TaskScope& tasks() { return tasks_; }

  // Emits `changed` for each state of these holders. The settings, and so the language, are always watched.
  void watch(std::initializer_list<const StateNotifier*> holders);

  enum class Announcements { all, changesOnly };
  // Makes the route of each of these account pages the only one, when the page is announced.
  void followPages(std::initializer_list<AuthGoPage> pages, Announcements which);

  Task<> untilClosed(Dialog* dialog);

 private:
  friend class Navigator;
  void leave();

  ScreenContext context_;
  bool canClose_ = false;
  std::unique_ptr<QObject> listening_ = std::make_unique<QObject>();
  TaskScope tasks_;
};

}  // namespace tarvikvpn
