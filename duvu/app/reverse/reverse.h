// Reaches a service that only dials out: its bridge keeps tunnels open to a portal elsewhere, and the portal
// carries its clients' connections through them as multiplexed sessions.
#pragma once

#include <string_view>

#include "duvu/app/reverse/config.pb.h"
#include "duvu/common/net/destination.h"

namespace duvu::app::reverse {

// The target of a tunnel's control session. It is ours alone, so a bridge and a portal work together only
// when both are this core.
inline constexpr std::string_view kControlDomain = "reverse.control.duvu.internal";

// Pads the message with a random number of random bytes, so that heartbeats vary in size.
void FillInRandom(Control& control);

// A domain target that is this domain byte for byte, whatever its port and network.
bool IsDomain(const net::Destination& destination, std::string_view domain);

void Register();

}  // namespace duvu::app::reverse
