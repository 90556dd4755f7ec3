#include "client/tarvikvpn/models/connect_result.h"

#include "client/common/model_codec.h"

namespace tarvikvpn {

std::optional<ConnectResultModel> ConnectResultModel::fromJson(const json::value& value) {
  auto result = readJson<ConnectResultModel>(value);
  if (!result) return std::nullopt;
  return *std::move(result);
}

json::object ConnectResultModel::toJson() const {
  json::object kept;
  for (auto& entry : writeObject(*this)) {
    if ((entry.key() == "routers" && !routers) || (entry.key() == "nodes" && !nodes)) continue;
    kept.emplace(entry.key(), std::move(entry.value()));
  }
  if (nodes) {
    for (json::value& node : kept["nodes"].get_array()) node.get_object().erase("config");
  }
  return kept;
}

QString ConnectResultModel::groupId() const { return startId.value_or("").section(kStartIdSeparator, 0, 0); }

}  // namespace tarvikvpn
