#include "client/tarvikvpn/models/locations.h"

#include <algorithm>

namespace tarvikvpn {

bool ServerCountryGroup::isHaveSelectedLocation(const QString& groupId) const {
  return std::ranges::any_of(groups,
                             [&](const ServerAreaGroup& location) { return location.group.id == groupId; });
}

qint64 ServerGroupInfo::minRtt() const {
  return pingValues.isEmpty() ? kUnmeasured : std::ranges::min(pingValues);
}

}  // namespace tarvikvpn
