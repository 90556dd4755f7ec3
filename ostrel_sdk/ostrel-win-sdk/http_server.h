// The local API, the engine's one control surface: the app's requests, and its stream of events.
#pragma once

#include <string>

#include "duvu/common/async/cancel.h"
#include "duvu/common/http/server.h"
#include "ostrel_sdk/ostrel-win-sdk/event_hub.h"
#include "ostrel_sdk/ostrel-win-sdk/services.h"

namespace ostrel {

class HttpServer {
 public:
  HttpServer(std::string log_tag, Services& services);

  // Serves until Stop, which also cancels the requests in flight. Fails if the address cannot be bound.
  Task<Result<>> Listen(std::string address);
  void Stop() { stop_.Stop(); }

 private:
  Task<http::Reply> Handle(const http::ServerRequest& request);
  http::Reply Notify(const http::ServerRequest& request);
  http::Reply Exit();

  const ServiceLog log_;
  Services& services_;
  EventHub events_{log_};
  StopSource stop_;
};

}  // namespace ostrel
