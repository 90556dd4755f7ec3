// A listening UDP socket, shown as one connection for each source that sends to it.
#pragma once

#include "duvu/transport/internet/transport.h"

namespace duvu::transport::internet::udp {

// A connection reads its source's datagrams, unmarked, and writes back to it; what it is too slow to read is
// dropped. It ends after two minutes without traffic, and with the listener. Of the stream settings only the
// socket options apply.
Result<ListenerPtr> ListenUDP(const net::Destination& local, const MemoryStreamConfig& stream);

}  // namespace duvu::transport::internet::udp
