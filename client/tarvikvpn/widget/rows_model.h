// A list model whose rows are maps, which a delegate reads as "row". New contents are applied as changes, so
// a view keeps its scroll position and its delegates.
#pragma once

#include <QAbstractListModel>

namespace tarvikvpn {

class RowsModel : public QAbstractListModel {
 public:
  // A row is known by its "id".
  void setRows(const QList<QVariantMap>& rows);

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.size(); }
  QVariant data(const QModelIndex& index, int) const override { return rows_.value(index.row()); }
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "row"}}; }

 private:
  QList<QVariantMap> rows_;
};

}  // namespace tarvikvpn
