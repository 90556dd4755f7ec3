// Carries one connection of the adapter to a SOCKS 5 server, which is asked for the connection's LocalAddr.
#pragma once

#include "duvu/common/net/conn/connection.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// Until both directions have ended; the end of each is passed on by itself.
Task<Result<>> RelayStream(net::Connection& client, const net::Destination& proxy);

// The datagrams of one source, to whatever destinations, until they cease or the server ends the association.
Task<Result<>> RelayDatagrams(net::Connection& client, const net::Destination& proxy);

}  // namespace ostrel
