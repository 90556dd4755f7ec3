// Finds the way out of this machine, so that the core can be bound to it and stays off the adapter.
#pragma once

#include <string>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

struct DefaultRoute {
  // The address of the interface that the route leaves through.
  std::string local_ip;
  std::string gateway;

  bool operator==(const DefaultRoute&) const = default;
};

inline const Error ErrNoDefaultRoute{"not found"};

// The IPv4 default route with a gateway and the lowest metric.
Task<Result<DefaultRoute>> GetLocalIpAndGateway();

}  // namespace ostrel
