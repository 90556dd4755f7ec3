// Answers an IPv6 packet that a stack will not carry, so that the program that sent it gives up at once, and
// tries IPv4, rather than waiting for its own time-outs.
#pragma once

#include "netstack/ip/packet.h"

namespace netstack {

// `bytes` is the whole packet that `packet` views. A TCP segment is answered with a reset, anything else with
// an ICMPv6 "administratively prohibited", both in the destination's name. Resets, ICMPv6 other than a ping,
// damaged packets and fragments after the first get no answer.
void RefuseIPv6(const Packet& packet, ByteView bytes, PacketWriter& writer);

}  // namespace netstack
