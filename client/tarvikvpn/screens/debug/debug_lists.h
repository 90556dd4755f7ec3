// The debug views that are one list of texts from a state holder: the logs of this run, the app's log lines,
// the text logs, the API calls and the server groups' statistics. Each list follows its holder as changes.
#pragma once

#include <functional>

#include "client/tarvikvpn/routes/screen.h"
#include "client/tarvikvpn/widget/rows_model.h"

namespace tarvikvpn {

class StateNotifier;

class DebugListView : public Screen {
  Q_OBJECT
  // Rows of {id, text}. The id is the row's place in the holder's list, so that a row keeps it while others
  // come and go, and the list keeps its scroll position.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)

 public:
  QAbstractItemModel* rows() { return &rows_; }

 protected:
  // `texts` gives the list in the holder's order. It may read only the holders, since it is asked at once,
  // and again for each state of `holder`.
  DebugListView(const ScreenContext& context, QString file, const StateNotifier& holder,
                std::function<QStringList()> texts);

  // Shows the list last entry first, or in the holder's order.
  void showReversed(bool reversed);

 private:
  void refill();

  std::function<QStringList()> texts_;
  bool reversed_ = false;
  RowsModel rows_;
};

// The log records sent to the engine's log service during this run, oldest first, numbered from 1.
class DebugLogsView : public DebugListView {
  Q_OBJECT

 public:
  explicit DebugLogsView(const ScreenContext& context);

  Q_INVOKABLE void open(int id);
  Q_INVOKABLE void clear();
};

// The app's log lines, newest first until flipped, narrowed by a search while it has a text.
class DebugAppLogsView : public DebugListView {
  Q_OBJECT
  Q_PROPERTY(bool newestFirst MEMBER newestFirst_ NOTIFY changed)

 public:
  explicit DebugAppLogsView(const ScreenContext& context);

  Q_INVOKABLE void flip();
  Q_INVOKABLE void clear();
  Q_INVOKABLE void search(const QString& text);

 private:
  bool newestFirst_ = true;
};

// The text logs of the connection.
class DebugVlogsView : public DebugListView {
  Q_OBJECT

 public:
  explicit DebugVlogsView(const ScreenContext& context);

  Q_INVOKABLE void clear();
};

// The recorded API calls.
class DebugApiView : public DebugListView {
  Q_OBJECT

 public:
  explicit DebugApiView(const ScreenContext& context);
};

// The latency and load that the app holds for each server group, as they change.
class DebugGroupsView : public DebugListView {
  Q_OBJECT

 public:
  explicit DebugGroupsView(const ScreenContext& context);
};

}  // namespace tarvikvpn
