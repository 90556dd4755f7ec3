#include "client/tarvikvpn/blocs/location_state.h"

#include <algorithm>

namespace tarvikvpn {

QList<ServerAreaGroup> LocationState::allLocations() const {
  QList<ServerAreaGroup> locations;
  for (const ServerCountryGroup& country : countryGroups) locations += country.groups;
  return locations;
}

QList<ServerAreaGroup> LocationState::favoriteGroups() const {
  QList<ServerAreaGroup> locations = allLocations();
  locations.removeIf([](const ServerAreaGroup& location) { return !location.favorite; });
  return locations;
}

QList<ServerAreaGroup> LocationState::recentGroups() const {
  QList<ServerAreaGroup> locations = allLocations();
  locations.removeIf([](const ServerAreaGroup& location) { return location.useCount <= 0; });
  std::ranges::sort(locations, std::greater{}, &ServerAreaGroup::useCount);
  return locations.mid(0, 10);
}

std::optional<ServerGroupInfo> LocationState::queryServerGroupInfo(const QString& id) const {
  if (id.isEmpty() || !groupInfoMap.contains(id)) return std::nullopt;
  return groupInfoMap[id];
}

std::optional<ServerGroupInfo> LocationState::queryGroupsWithMinPingInGroup(const QStringList& ids) const {
  std::optional<ServerGroupInfo> best;
  for (const api::Group& group : groups) {
    if (!ids.contains(group.id)) continue;
    const auto info = queryServerGroupInfo(group.id);
    if (info && (!best || info->minRtt() < best->minRtt())) best = info;
  }
  return best;
}

}  // namespace tarvikvpn
