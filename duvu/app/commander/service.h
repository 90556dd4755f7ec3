// One management service: the calls that it adds to the management server. The commander makes each from its
// record and registers it once, before the server takes calls; the service lives as long as the server.
#pragma once

#include "duvu/common/grpc/server.h"
#include "duvu/common/registry.h"

namespace duvu::app::commander {

class Service : public virtual Object {
 public:
  virtual void Register(grpc::Server& server) = 0;
};

}  // namespace duvu::app::commander
