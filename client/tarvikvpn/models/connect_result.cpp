/*
 * Reads a connect report while keeping the object it came from, and writes it out again without
 * the nodes' configurations. The kept object takes precedence over the fields when writing.
 */
#include "client/tarvikvpn/models/connect_result.h"

#include "client/common/model_codec.h"

namespace tarvikvpn {

std::optional<ConnectResultModel> ConnectResultModel::fromJson(const json::value& value) {
  auto result = readJson<ConnectResultModel>(value);
  if (!result) return std::nullopt;
  if (value.is_object()) result->received = value.get_object();
  return *std::move(result);
}

json::object ConnectResultModel::toJson() const {
  json::object kept;
  if (!received.empty()) {
    // A copy, so the erasing below leaves the received object whole.
    kept = received;
  } else {
    for (auto& entry : writeObject(*this)) {
      // Absent lists are left out altogether.
      if ((entry.key() == "routers" && !routers) || (entry.key() == "nodes" && !nodes)) continue;
      kept.emplace(entry.key(), std::move(entry.value()));
    }
  }
  // Each node's proxy configuration holds its credentials.
  if (json::array* const list = kept.contains("nodes") ? kept["nodes"].if_array() : nullptr) {
    for (json::value& node : *list) {
      if (json::object* const fields = node.if_object()) fields->erase("config");
    }
  }
  return kept;
}

// "g1#@#1700" gives "g1"; without a separator the whole id is returned, and without an id an empty
// text.
QString ConnectResultModel::groupId() const { return startId.value_or("").section(kStartIdSeparator, 0, 0); }

}  // namespace tarvikvpn
