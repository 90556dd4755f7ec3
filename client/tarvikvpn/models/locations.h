// The server groups as the location list shows them.
#pragma once

#include "client/ostrel_api/model/groups.h"

namespace tarvikvpn {

// One location. A default one is the placeholder for "no location at all".
struct ServerAreaGroup {
  bool favorite = false;
  qint64 useCount = 0;
  api::Group group;
  LENIENT_MODEL(ServerAreaGroup, favorite, useCount, group);
};

struct ServerCountryGroup {
  QString country;
  QString flag;
  bool expand = false;
  QList<ServerAreaGroup> groups;
  LENIENT_MODEL(ServerCountryGroup, country, flag, expand, groups);

  bool isHaveSelectedLocation(const QString& groupId) const;
};

// The latest latency and load of one group, from the engine's monitor.
struct ServerGroupInfo {
  static constexpr qint64 kUnmeasured = 1000000;

  std::optional<QString> id;
  std::optional<QString> name;
  std::optional<QString> lastPingUpdateTime;
  QList<qint64> pingValues;  // Milliseconds.
  std::optional<double> loadValue;
  std::optional<QString> congestion;  // "low", "moderate" or "high".
  LENIENT_MODEL(ServerGroupInfo, id, name, lastPingUpdateTime, pingValues, loadValue, congestion);

  // The best latency, or kUnmeasured.
  qint64 minRtt() const;
};

}  // namespace tarvikvpn
