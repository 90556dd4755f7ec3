#include "client/tarvikvpn/screens/debug/print_summary.h"

#include <QDateTime>

#include "client/common/json.h"
#include "client/common/model_codec.h"
#include "client/tarvikvpn/models/connect_result.h"
#include "client/tarvikvpn/models/stats.h"

namespace tarvikvpn {
namespace {

struct Attempt {
  QString id;
  bool success = false;
};

struct Record {
  std::optional<QString> group;  // The name of its group, when that is known.
  QList<Attempt> attempts;
};

// Only a connection record counts. One without a readable connect result still does, with no group and no
// attempts.
std::optional<Record> recordOf(const DebugVlogModel& print, const QList<api::Group>& groups) {
  const auto map = parseJson(print.data);
  if (!map || !map->is_object()) return std::nullopt;
  const auto stat = ProxyConnectorStat::fromMap(map->get_object());
  if (!stat) return std::nullopt;
  Record record;
  if (!stat->connectResultModel) return record;
  const auto result = readJson<ConnectResultModel>(*stat->connectResultModel);
  if (!result) return record;
  const QString groupId = result->startId.value_or("").section(ConnectResultModel::kStartIdSeparator, 0, 0);
  for (const api::Group& group : groups) {
    if (!groupId.isEmpty() && group.id == groupId) {
      record.group = group.name;
      break;
    }
  }
  for (const Nodes& node : result->nodes.value_or(QList<Nodes>())) {
    record.attempts.append({node.id.value_or(""), node.success.value_or(false)});
  }
  return record;
}

void tally(QList<NodeTally>& nodes, const Attempt& attempt) {
  for (NodeTally& node : nodes) {
    if (node.id != attempt.id) continue;
    ++node.attempts;
    node.successes += attempt.success;
    return;
  }
  nodes.append({.id = attempt.id, .attempts = 1, .successes = attempt.success});
}

}  // namespace

QList<GroupTally> summarisePrints(const QList<DebugVlogModel>& prints, const QList<api::Group>& groups) {
  QList<GroupTally> summary;
  // Per entry: the group name that it gathers, none for the records without a group, and its attempts.
  QList<std::optional<QString>> names;
  QList<int> totals;
  for (const DebugVlogModel& print : prints) {
    const auto record = recordOf(print, groups);
    if (!record) continue;
    qsizetype entry = names.indexOf(record->group);
    if (entry < 0) {
      entry = summary.size();
      summary.append({.title = record->group.value_or("")});
      names.append(record->group);
      totals.append(0);
    }
    for (const Attempt& attempt : record->attempts) tally(summary[entry].nodes, attempt);
    totals[entry] += int(record->attempts.size());
  }
  for (qsizetype index = 0; index < summary.size(); ++index) {
    for (NodeTally& node : summary[index].nodes) {
      node.share = QString::number(100.0 * node.attempts / totals[index], 'f', 2) + '%';
    }
  }
  return summary;
}

QString localPingTime(const std::optional<QString>& text) {
  if (!text) return "null";
  // The engine writes up to nine digits of a second. Qt would keep three and round the rest, which can carry
  // into the next second; so the digits are cut to microseconds here, and those shown when there are any.
  QString whole = *text;
  qint64 micros = 0;
  if (constexpr qsizetype kPoint = 19; whole.size() > kPoint && whole[kPoint] == '.') {
    qsizetype end = kPoint + 1;
    while (end < whole.size() && whole[end] >= '0' && whole[end] <= '9') ++end;
    const QString digits = whole.mid(kPoint + 1, end - kPoint - 1);
    if (digits.isEmpty()) return "null";
    micros = digits.left(6).leftJustified(6, '0').toLongLong();
    whole.remove(kPoint, end - kPoint);
  }
  const QDateTime time = QDateTime::fromString(whole, Qt::ISODate);
  if (!time.isValid()) return "null";
  QString shown = time.addMSecs(micros / 1000).toLocalTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
  if (micros % 1000 != 0) shown += QString::number(micros % 1000).rightJustified(3, '0');
  return shown;
}

}  // namespace tarvikvpn
