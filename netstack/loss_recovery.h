// Repairs losses from the peer's selective acknowledgements, which lwIP sends but does not read. By itself it
// repairs one loss per window and waits out a time-out for the next, so a burst would stall an upload.
//
//   open --three segments beyond a hole have arrived--> recovering --all sent before is acknowledged--> open
//
// While recovering, holes and then new data are sent as fast as segments leave the network, up to 70 % of the
// former window. Time-outs, and peers without the option, are left to lwIP.
#pragma once

#include <lwip/tcp.h>

#include "netstack/ip/packet.h"

namespace netstack {

// Looks at an arriving acknowledgement before lwIP does. `options` are those of its TCP header.
void RecoverLosses(tcp_pcb& pcb, uint32_t acknowledged, ByteView options);

}  // namespace netstack
