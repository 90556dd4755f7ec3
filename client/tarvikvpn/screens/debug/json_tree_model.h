// A JSON value as the rows of a tree that folds: one row for the value and one for each member or item
// beneath it, in the text's own order. The rows beneath an object or an array show while it is open; every
// level starts open. Folding inserts and removes rows, so the other rows keep their delegates.
#pragma once

#include <QAbstractListModel>

#include "client/common/json.h"

namespace tarvikvpn {

class JsonTreeModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Text that is no JSON shows as it is, in one row.
  void setText(const QString& text);

  // Opens or closes the object or array in this row.
  Q_INVOKABLE void toggle(int row);

  // A row is read as "row": {key, text, depth, folds, open}. The key is a member's name or an item's index,
  // empty for the value at the top; the text is a plain value in JSON, or the number of members or items.
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "row"}}; }

 private:
  struct Node {
    QString key;
    QString text;
    int depth = 0;
    bool folds = false;
    bool open = true;
    qsizetype end = 0;  // One past the last node beneath it.
  };

  void flatten(const json::value& value, QString key, int depth);
  // The nodes beneath `node` that show while it is open.
  QList<qsizetype> shownBeneath(qsizetype node) const;

  QList<Node> nodes_;       // Each value before the values beneath it.
  QList<qsizetype> shown_;  // The nodes in the rows.
};

}  // namespace tarvikvpn
