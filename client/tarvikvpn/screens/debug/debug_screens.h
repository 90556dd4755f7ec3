// The tester's hidden screens. Their labels are fixed, in English and Chinese, and never translated.
#pragma once

#include <QVariantList>
#include <array>

#include "client/tarvikvpn/routes/screen.h"
#include "client/tarvikvpn/screens/debug/json_tree_model.h"
#include "client/tarvikvpn/widget/rows_model.h"

namespace tarvikvpn {

// The menu of the debug views, opened by the tap series on the home screen's title.
class DebugScreen : public Screen {
  Q_OBJECT

 public:
  explicit DebugScreen(const ScreenContext& context);

  // By the row's label: "app", "api", "vpnLog", "ad", "logs" or "ostrellogs".
  Q_INVOKABLE void open(const QString& row);
};

// The engine's core log, empty until its icon is tapped.
class DebugCoreLogView : public Screen {
  Q_OBJECT
  Q_PROPERTY(QString text MEMBER text_ NOTIFY changed)

 public:
  explicit DebugCoreLogView(const ScreenContext& context);

  // Reads the whole file again: empty when there is none, unchanged when the engine names no file.
  Q_INVOKABLE void readFile();

 private:
  QString text_;
};

// A record as a JSON tree that folds, under a title.
class DebugJsonView : public Screen {
  Q_OBJECT
  Q_PROPERTY(QString title MEMBER title_ CONSTANT)
  Q_PROPERTY(QAbstractItemModel* tree READ tree CONSTANT)

 public:
  DebugJsonView(const ScreenContext& context, QString title, const QString& json);

  QAbstractItemModel* tree() { return &tree_; }

 private:
  QString title_;
  JsonTreeModel tree_;
};

// The app's identity, counters and start-up times, as they were when the view opened.
class DebugAppView : public Screen {
  Q_OBJECT
  // The texts above the device's details, and those of the start-up times below them.
  Q_PROPERTY(QStringList identity MEMBER identity_ CONSTANT)
  Q_PROPERTY(QAbstractItemModel* deviceInfo READ deviceInfo CONSTANT)
  Q_PROPERTY(QStringList steps MEMBER steps_ CONSTANT)
  Q_PROPERTY(bool functionDebugging READ functionDebugging NOTIFY changed)

 public:
  explicit DebugAppView(const ScreenContext& context);

  QAbstractItemModel* deviceInfo() { return &deviceInfo_; }
  bool functionDebugging() const;
  Q_INVOKABLE void openFunctions();
  Q_INVOKABLE void openGroups();
  Q_INVOKABLE void openLogs();

 private:
  QStringList identity_;
  JsonTreeModel deviceInfo_;
  QStringList steps_;
};

// The account that a tester pretends to have, applied by the next refresh while function debugging is on.
class DebugFunctionView : public Screen {
  Q_OBJECT
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
  // Rows of {label, boxes}, where boxes is an item model of {id, caption, ticked}. The rows and their boxes
  // are fixed; only the ticks follow the debug state, in place, so that a box keeps the keyboard focus.
  Q_PROPERTY(QVariantList rows READ rows CONSTANT)

 public:
  explicit DebugFunctionView(const ScreenContext& context);

  bool enabled() const;
  QVariantList rows();

  Q_INVOKABLE void toggleEnabled();
  Q_INVOKABLE void setBox(const QString& row, const QString& caption, bool ticked);

 private:
  void refill();

  std::array<RowsModel, 4> boxes_;
};

// What the stored connection prints say about each group's nodes, and the prints themselves, newest first.
class DebugPrintsView : public Screen {
  Q_OBJECT
  // Rows of {id, title, nodes: [{label, successes, others, tint}]}, drawn anew whenever the prints change.
  Q_PROPERTY(QAbstractItemModel* groups READ groups CONSTANT)
  // Rows of {id, text}: each print's time.
  Q_PROPERTY(QAbstractItemModel* prints READ prints CONSTANT)

 public:
  explicit DebugPrintsView(const ScreenContext& context);

  QAbstractItemModel* groups() { return &groups_; }
  QAbstractItemModel* prints() { return &prints_; }

  Q_INVOKABLE void open(int id);
  Q_INVOKABLE void clear();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void stopMemory();
  Q_INVOKABLE void openVlogs();

 private:
  void summarise();

  RowsModel groups_;
  RowsModel prints_;
};

}  // namespace tarvikvpn
