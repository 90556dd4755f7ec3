#include "client/tarvikvpn/screens/debug/debug_lists.h"

#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/routes/navigator.h"
#include "client/tarvikvpn/screens/debug/debug_screens.h"
#include "client/tarvikvpn/screens/debug/print_summary.h"

namespace tarvikvpn {

DebugListView::DebugListView(const ScreenContext& context, QString file, const StateNotifier& holder,
                             std::function<QStringList()> texts)
    : Screen(context, std::move(file)), texts_(std::move(texts)) {
  connect(&holder, &StateNotifier::stateChanged, listening(), [this] { refill(); });
  refill();
}

void DebugListView::showReversed(bool reversed) {
  reversed_ = reversed;
  refill();
}

void DebugListView::refill() {
  const QStringList texts = texts_();
  QList<QVariantMap> rows;
  for (qsizetype index = 0; index < texts.size(); ++index) {
    const qsizetype id = reversed_ ? texts.size() - 1 - index : index;
    rows.append({{"id", id}, {"text", texts[id]}});
  }
  rows_.setRows(rows);
}

DebugLogsView::DebugLogsView(const ScreenContext& context)
    : DebugListView(context, "screens/debug/DebugLogsView.qml", context.root.blocs.debug, [this] {
        QStringList rows;
        for (const Log& log : blocs().debug.state().appNewLogs) {
          rows << QString("%1.  %2").arg(rows.size() + 1).arg(log.module);
        }
        return rows;
      }) {}

void DebugLogsView::open(int id) {
  const auto& logs = blocs().debug.state().appNewLogs;
  if (!isTop() || id < 0 || id >= logs.size()) return;
  navigator().pushPage<DebugJsonView>(logs[id].category, logs[id].toJson());
}

void DebugLogsView::clear() { blocs().debug.clearNewLogs(); }

DebugAppLogsView::DebugAppLogsView(const ScreenContext& context)
    : DebugListView(context, "screens/debug/DebugAppLogsView.qml", context.root.blocs.debug, [this] {
        const DebugState& debug = blocs().debug.state();
        QStringList rows;
        for (const DebugAppLogModel& line :
             debug.appScreeningLogs.isEmpty() ? debug.appLogs : debug.appScreeningLogs) {
          rows << QStringList{line.time, line.level, line.message}.join("  ");
        }
        return rows;
      }) {
  showReversed(newestFirst_);
}

void DebugAppLogsView::flip() {
  newestFirst_ = !newestFirst_;
  showReversed(newestFirst_);
  Q_EMIT changed();
}

void DebugAppLogsView::clear() { blocs().debug.clearAppLogs(); }

void DebugAppLogsView::search(const QString& text) { blocs().debug.appLogScreening(text); }

DebugVlogsView::DebugVlogsView(const ScreenContext& context)
    : DebugListView(context, "screens/debug/DebugVlogsView.qml", context.root.blocs.debug,
                    [this] { return blocs().debug.state().vlogs; }) {}

void DebugVlogsView::clear() { blocs().debug.clearVlogs(); }

DebugApiView::DebugApiView(const ScreenContext& context)
    : DebugListView(context, "screens/debug/DebugApiView.qml", context.root.blocs.debug, [this] {
        QStringList rows;
        for (const DebugApiModel& call : blocs().debug.state().models) rows << call.url + '\n' + call.result;
        return rows;
      }) {}

DebugGroupsView::DebugGroupsView(const ScreenContext& context)
    : DebugListView(context, "screens/debug/DebugGroupsView.qml", context.root.blocs.locations, [this] {
        QStringList entries;
        for (const ServerGroupInfo& group : blocs().locations.state().groupInfoMap) {
          QStringList pings;
          for (const qint64 ping : group.pingValues) pings << QString::number(ping);
          entries << QStringList{"name: " + group.name.value_or("null"),
                                 "最后一次ping的时间: " + localPingTime(group.lastPingUpdateTime),
                                 "ping值: [" + pings.join(", ") + ']',
                                 "loadValue: " +
                                     (group.loadValue ? QString::number(*group.loadValue) : "null"),
                                 "拥挤度: " + group.congestion.value_or("null")}
                         .join('\n');
        }
        return entries;
      }) {}

}  // namespace tarvikvpn
