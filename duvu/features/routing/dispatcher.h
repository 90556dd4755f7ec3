// Takes a connection from an inbound to the outbound that is chosen for it.
#pragma once

#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"
#include "duvu/transport/link.h"

namespace duvu::features::routing {

// The destination must be valid. Neither operation waits: sniffing, routing and the outbound run in a task of
// the dispatcher's, and their failure shows as the end of the link.
class Dispatcher : public Feature {
 public:
  // Gives the caller's side of a new link.
  virtual Result<transport::Link> Dispatch(Context ctx, const net::Destination& destination) = 0;
  // Takes the outbound's side of a link that exists already.
  virtual Result<> DispatchLink(Context ctx, const net::Destination& destination, transport::Link link) = 0;
};

}  // namespace duvu::features::routing
