// Names a UDP flow to the server, so that the flow keeps its socket there when it moves to a new connection.
#pragma once

#include <array>

#include "duvu/common/session/session.h"

namespace duvu::xudp {

// All zero means none.
using GlobalID = std::array<uint8_t, 8>;

// A keyed hash of the flow's source. None unless the core is a full cone and the inbound gives each UDP
// source a flow of its own.
GlobalID GetGlobalID(const Context& ctx);

// Reads the environment's settings now rather than at the first flow. An invalid key ends the process.
void LoadSettings();

}  // namespace duvu::xudp
