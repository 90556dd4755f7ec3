#include "client/tarvikvpn/widget/rows_model.h"

#include <algorithm>
#include <iterator>

namespace tarvikvpn {

void RowsModel::setRows(const QList<QVariantMap>& rows) {
  // Rows that differ between a common head and a common tail are replaced.
  const auto same = [](const QVariantMap& a, const QVariantMap& b) { return a["id"] == b["id"]; };
  const int head = std::ranges::mismatch(rows, rows_, same).in1 - rows.begin();
  const int tail =
      std::mismatch(rows.rbegin(), rows.rend() - head, rows_.crbegin(), rows_.crend() - head, same).first -
      rows.rbegin();

  if (const int removed = rows_.size() - head - tail; removed > 0) {
    beginRemoveRows({}, head, head + removed - 1);
    rows_.remove(head, removed);
    endRemoveRows();
  }
  if (const int added = rows.size() - head - tail; added > 0) {
    beginInsertRows({}, head, head + added - 1);
    rows_ = rows_.first(head) + rows.sliced(head, added) + rows_.last(tail);
    endInsertRows();
  }
  for (int i = 0; i < rows.size(); ++i) {
    if (std::exchange(rows_[i], rows[i]) != rows[i]) Q_EMIT dataChanged(index(i), index(i));
  }
}

}  // namespace tarvikvpn
