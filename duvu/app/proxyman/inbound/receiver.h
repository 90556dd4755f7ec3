// What all ports of one inbound share: its protocol and settings, and the connections that it is serving.
#pragma once

#include "duvu/app/proxyman/counters.h"
#include "duvu/common/mux/server.h"
#include "duvu/proxy/proxy.h"
#include "duvu/transport/internet/memory_settings.h"

namespace duvu::app::proxyman {
class ReceiverConfig;
}

namespace duvu::app::proxyman::inbound {

class Receiver {
 public:
  static Result<std::unique_ptr<Receiver>> New(const Context& ctx, const core::InboundHandlerConfig& config,
                                               const ReceiverConfig& settings);
  ~Receiver() { Close(); }

  const std::string& Tag() const { return tag_; }
  const std::shared_ptr<proxy::Inbound>& Proxy() const { return proxy_; }
  const transport::internet::MemoryStreamConfig& Stream() const { return stream_; }
  bool Supports(net::Network network) const;

  // An IP address or the path of a Unix socket; none stands for every address.
  const std::optional<net::Address>& Address() const { return address_; }
  bool OnUnixSocket() const { return address_ && address_->IsDomain(); }

  // Hands the connection to the protocol, in a task of its own.
  void Serve(net::ConnectionPtr connection, const net::Destination& gateway);

  // Drops the connections and closes the protocol.
  void Close();

 private:
  Task<> Process(net::ConnectionPtr connection, net::Network network, Context ctx);

  Context base_;
  std::string tag_;
  std::optional<net::Address> address_;
  transport::internet::MemoryStreamConfig stream_;
  session::SniffingRequest sniffing_;
  TrafficCounters counters_;
  std::optional<mux::Server> dispatcher_;
  std::shared_ptr<proxy::Inbound> proxy_;
  bool closed_ = false;
  TaskGroup connections_;
};

}  // namespace duvu::app::proxyman::inbound
