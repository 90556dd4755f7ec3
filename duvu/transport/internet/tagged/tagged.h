// For the core's own requests that must leave through one particular outbound, such as health checks.
#pragma once

#include "duvu/common/net/conn/connection.h"
#include "duvu/common/session/session.h"

namespace duvu::transport::internet::tagged {

// Goes through the dispatcher but past the routing rules. An unknown tag shows as the end of the connection.
Result<net::ConnectionPtr> DialTaggedOutbound(Context ctx, const net::Destination& destination,
                                              std::string tag);

}  // namespace duvu::transport::internet::tagged
