// The POST routes through which the app drives the services.
#pragma once

#include <string_view>

#include "ostrel_sdk/ostrel-win-sdk/api_messages.h"
#include "ostrel_sdk/ostrel-win-sdk/event_hub.h"
#include "ostrel_sdk/ostrel-win-sdk/services.h"

namespace ostrel {

struct ApiCall {
  const http::ServerRequest& request;
  Services& services;
  EventHub& events;
};

using ApiRoute = Task<WindowsApiResponse> (*)(ApiCall call);

// Null if no route has this path.
ApiRoute FindApiRoute(std::string_view path);

}  // namespace ostrel
