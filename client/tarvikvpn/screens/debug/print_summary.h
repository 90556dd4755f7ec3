// How often each node of each server group was tried, and how often that went well, by the stored connection
// prints. Groups and nodes keep the order in which they first occur; nothing is sorted.
#pragma once

#include "client/ostrel_api/model/groups.h"
#include "client/tarvikvpn/models/debug_records.h"

namespace tarvikvpn {

struct NodeTally {
  QString id;
  int attempts = 0;
  int successes = 0;
  QString share;  // Of the group's attempts, in per cent with two decimals: "75.00%".
  bool operator==(const NodeTally&) const = default;
};

struct GroupTally {
  QString title;  // Empty for the records whose group is not known.
  QList<NodeTally> nodes;
  bool operator==(const GroupTally&) const = default;
};

// Prints that are no connection record are left out. Groups of the same name share one entry; the records
// whose group is not known share another, which a group with an empty name does not join.
QList<GroupTally> summarisePrints(const QList<DebugVlogModel>& prints, const QList<api::Group>& groups);

// The engine's time of a group's last ping in local time, to the millisecond and to the microsecond when it
// has any, or "null". A time that names its zone is converted once; one without a zone is local already.
QString localPingTime(const std::optional<QString>& text);

}  // namespace tarvikvpn
