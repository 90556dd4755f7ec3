#include "client/tarvikvpn/models/stats.h"

#include "client/common/model_codec.h"

namespace tarvikvpn {
namespace {

json::object stamped(const QDateTime& now, const json::object& fields) {
  json::object map;
  map["time"] = jsonString(now.toString("yyyy-MM-dd HH:mm:ss.zzz"));
  mergeInto(map, fields);
  return map;
}

}  // namespace

json::object ApiStat::toMap(const QDateTime& now) const { return stamped(now, writeObject(*this)); }

json::object ProxyConnectorStat::toMap(const QDateTime& now) const {
  json::object map = stamped(now, writeObject(*this));
  if (!group) map["group"].emplace_object();
  return map;
}

std::optional<ProxyConnectorStat> ProxyConnectorStat::fromMap(json::object map) {
  for (const char* required : {"username", "fingerprint", "ipCountryCode"}) {
    if (!codec::hasValue(map, required)) return std::nullopt;
  }
  if (map["group"] == json::object()) map.erase("group");
  auto stat = readJson<ProxyConnectorStat>(map);
  if (!stat) return std::nullopt;
  return *std::move(stat);
}

}  // namespace tarvikvpn
