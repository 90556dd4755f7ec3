// Between this folder's values and their configuration records.
#pragma once

#include "duvu/common/net/destination.h"
#include "duvu/common/net/destination.pb.h"
#include "duvu/common/net/port.pb.h"

namespace duvu::net {

// Fails for a record with no member or with a wrong number of bytes, so also for an absent one.
Result<Address> AsAddress(const common::net::IPOrDomain& record);
common::net::IPOrDomain NewIPOrDomain(const Address& address);

Result<Destination> AsDestination(const common::net::Endpoint& record);
MemoryPortList PortListFromProto(const common::net::PortList& record);

inline Network AsNetwork(int record) { return static_cast<Network>(record); }

}  // namespace duvu::net
