// The listening side of the core: one handler for each configured inbound, and their registry.
#pragma once

#include <memory>
#include <string>

#include "duvu/common/net/port.h"
#include "duvu/features/feature.h"

namespace duvu::features::inbound {

struct InboundProxy {
  // The protocol's object; none when the handler has no listener.
  std::shared_ptr<Object> Proxy;
  net::Port Port = 0;
  // For how long that port stays open.
  int AvailableMinutes = 0;
};

class Handler : public Runnable {
 public:
  virtual const std::string& Tag() const = 0;
  virtual InboundProxy GetRandomInboundProxy() = 0;
};

class Manager : public Feature {
 public:
  virtual Result<> AddHandler(std::shared_ptr<Handler> handler) = 0;
  virtual Result<std::shared_ptr<Handler>> GetHandler(const std::string& tag) const = 0;
  virtual Result<> RemoveHandler(const std::string& tag) = 0;
};

}  // namespace duvu::features::inbound
