// Chaining: one outbound's connection carried by another outbound, with no routing in between.
#pragma once

#include "duvu/common/net/conn/connection.h"
#include "duvu/common/session/session.h"

namespace duvu::transport::internet {

// Fails when the context's instance has no outbound of that tag; the outbound's own failure shows as the end
// of the connection. The connection does not end with the context, so a transport may keep it for others.
Result<net::ConnectionPtr> DialThroughOutbound(Context ctx, const net::Destination& destination,
                                               const std::string& tag);

}  // namespace duvu::transport::internet
