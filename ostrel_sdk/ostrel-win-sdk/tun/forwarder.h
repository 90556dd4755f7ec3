// Turns the packets of an adapter into connections, and hands each to the SOCKS server on this machine.
// Destroying it resets them all.
#pragma once

#include "duvu/common/async/task_group.h"
#include "netstack/stack.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/tun_device.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

class Forwarder {
 public:
  // The device must outlive it. At the levels "debug" and "info" it logs every connection, at "warn" and
  // "warning" those that fail, and at any other none.
  static Result<std::unique_ptr<Forwarder>> Start(TunDevice& device, net::Port socks_port,
                                                  std::string_view log_level);

 private:
  Task<> ReadPackets(TunDevice& device);
  Task<> Forward(net::ConnectionPtr client);

  const ServiceLog log_{"Forwarder"};
  bool logs_connections_ = false;
  bool logs_failures_ = false;
  net::Destination proxy_;
  TaskGroup connections_;
  // Goes before the connections, which are thus reset rather than ended as if they were complete.
  std::unique_ptr<netstack::Stack> stack_;
  TaskGroup reader_;
};

}  // namespace ostrel
