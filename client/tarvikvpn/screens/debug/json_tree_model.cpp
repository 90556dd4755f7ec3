/*
 * Turns a JSON text into a flat list of nodes in reading order and keeps a second list of the
 * nodes that now have rows. setText builds both; toggle then edits only the row list and one
 * node's open flag. Each node's end index lets a whole subtree be found or skipped without
 * pointers.
 */
#include "client/tarvikvpn/screens/debug/json_tree_model.h"

namespace tarvikvpn {

void JsonTreeModel::flatten(const json::value& value, QString key, int depth) {
  // The node is reached by index, not by reference, because the recursive calls append to nodes_
  // and may move its storage.
  const qsizetype at = nodes_.size();
  nodes_.append({.key = std::move(key), .depth = depth});
  if (const json::object* object = value.if_object()) {
    nodes_[at].text = object->empty() ? "{}" : QString("{…} (%1)").arg(object->size());
    for (const auto& [name, member] : *object) {
      flatten(member, QString::fromUtf8(name.data(), qsizetype(name.size())), depth + 1);
    }
  } else if (const json::array* array = value.if_array()) {
    nodes_[at].text = array->empty() ? "[]" : QString("[…] (%1)").arg(array->size());
    for (size_t index = 0; index < array->size(); ++index) {
      flatten((*array)[index], QString::number(index), depth + 1);
    }
  } else {
    nodes_[at].text = jsonText(value);
  }
  // For {"a":[1,2]} the nodes are the top, a, 1 and 2, with the ends 4, 4, 3 and 4. An empty
  // object or array has nothing beneath it and so does not fold.
  nodes_[at].folds = nodes_.size() > at + 1;
  nodes_[at].end = nodes_.size();
}

void JsonTreeModel::setText(const QString& text) {
  beginResetModel();
  nodes_.clear();
  if (const auto value = parseJson(text)) {
    flatten(*value, {}, 0);
  } else {
    nodes_.append({.text = text, .end = 1});
  }
  shown_ = {0};
  shown_ += shownBeneath(0);
  endResetModel();
}

QList<qsizetype> JsonTreeModel::shownBeneath(qsizetype node) const {
  QList<qsizetype> shown;
  for (qsizetype next = node + 1; next < nodes_[node].end;) {
    shown.append(next);
    // A closed node still has its own row, but its end jumps over what lies beneath it.
    next = nodes_[next].open ? next + 1 : nodes_[next].end;
  }
  return shown;
}

void JsonTreeModel::toggle(int row) {
  if (row < 0 || row >= shown_.size() || !nodes_[shown_[row]].folds) return;
  Node& node = nodes_[shown_[row]];
  if (node.open) {
    // The nodes beneath keep their own open flags, so opening this row again brings back the same
    // inner folds.
    const qsizetype count = shownBeneath(shown_[row]).size();
    node.open = false;
    beginRemoveRows({}, row + 1, int(row + count));
    shown_.remove(row + 1, count);
    endRemoveRows();
  } else {
    node.open = true;
    const QList<qsizetype> beneath = shownBeneath(shown_[row]);
    beginInsertRows({}, row + 1, int(row + beneath.size()));
    shown_ = shown_.first(row + 1) + beneath + shown_.sliced(row + 1);
    endInsertRows();
  }
  Q_EMIT dataChanged(index(row), index(row));
}

int JsonTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant JsonTreeModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::UserRole || index.row() < 0 || index.row() >= shown_.size()) return {};
  const Node& node = nodes_[shown_[index.row()]];
  return QVariantMap{{"key", node.key},
                     {"text", node.text},
                     {"depth", node.depth},
                     {"folds", node.folds},
                     {"open", node.open}};
}

}  // namespace tarvikvpn
