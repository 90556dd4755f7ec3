// The locations that the account may use, by country, with their latest latency and load.
#pragma once

#include <QMap>

#include "client/tarvikvpn/models/locations.h"

namespace tarvikvpn {

struct LocationState {
  QList<api::Group> groups;
  QString selectedID;  // Empty for none.
  QList<ServerCountryGroup> countryGroups;
  bool showServicesChangeDialog = false;  // The selected location went away while connected.
  QMap<QString, ServerGroupInfo> groupInfoMap;

  // Country by country.
  QList<ServerAreaGroup> allLocations() const;
  QList<ServerAreaGroup> favoriteGroups() const;
  // The ten most used.
  QList<ServerAreaGroup> recentGroups() const;

  std::optional<ServerGroupInfo> queryServerGroupInfo(const QString& id) const;
  // The best record among these groups; groups without one do not count.
  std::optional<ServerGroupInfo> queryGroupsWithMinPingInGroup(const QStringList& ids) const;

  bool operator==(const LocationState&) const = default;
};

// The service does not keep to one letter case in the ids that it hands out and that are stored.
inline bool sameGroupId(const QString& one, const QString& other) {
  return one.compare(other, Qt::CaseInsensitive) == 0;
}

}  // namespace tarvikvpn
