// The destination that stands for "many sessions inside this connection". Only its address counts.
#pragma once

#include "duvu/common/net/destination.h"

namespace duvu::mux {

const net::Address& MarkerAddress();

inline net::Destination MarkerDestination() { return net::TCPDestination(MarkerAddress(), 9527); }
inline net::Destination XUDPDestination() { return net::TCPDestination(MarkerAddress(), 666); }

}  // namespace duvu::mux
