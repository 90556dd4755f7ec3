// Reaches a service that only dials out: its bridge keeps tunnels open to a portal elsewhere, and the portal
// carries its clients' connections through them as multiplexed sessions.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "duvu/app/reverse/config.pb.h"
#include "duvu/common/buf/multi_buffer.h"
#include "duvu/common/net/destination.h"

namespace duvu::app::reverse {

// The target of a tunnel's control session. It is ours alone, so a bridge and a portal work together only
// when both are this core.
inline constexpr std::string_view kControlDomain = "reverse.control.duvu.internal";

// Pads the message with a random number of random bytes, so that heartbeats vary in size.
void FillInRandom(Control& control);

// A domain target that is this domain byte for byte, whatever its port and network.
bool IsDomain(const net::Destination& destination, std::string_view domain);

// The state of a tunnel after one batch of its control session, each buffer one message, was read. Any state
// is taken as it comes; a buffer that is no message ends the batch.
int ReadControls(const buf::MultiBuffer& batch, int state);

// Whether a bridge needs another tunnel, given how many of its tunnels are active and the sessions open in
// them.
bool NeedsTunnel(size_t tunnels, uint64_t sessions);

// A tunnel as the portal sees it when it picks one for a new session.
struct TunnelLoad {
  uint32_t sessions = 0;  // open now
  bool draining = false;
  bool closed = false;
  bool full = false;
};

// The tunnel with the fewest open sessions, the first of equals: one that neither drains nor is closed when
// there is any, else one that is not full. Nothing when none is left.
std::optional<size_t> PickTunnel(std::span<const TunnelLoad> tunnels);

void Register();

}  // namespace duvu::app::reverse
