// One configured outbound: its protocol, and the dialer that gives that protocol its connections.
#pragma once

#include "duvu/app/proxyman/counters.h"
#include "duvu/app/proxyman/outbound/multiplexer.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/proxy/proxy.h"
#include "duvu/transport/internet/transport.h"

namespace duvu::app::proxyman {
class SenderConfig;
}

namespace duvu::app::proxyman::outbound {

class Handler final : public features::outbound::Handler, public transport::internet::Dialer {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const core::OutboundHandlerConfig& config);
  ~Handler() override { (void)Close(); }

  const std::string& Tag() const override { return tag_; }
  Task<> Dispatch(Context ctx, transport::Link link) override;
  Result<> Close() override;

  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) override;
  std::optional<net::Address> Address() const override { return via_; }

 private:
  Result<> Configure(const Context& ctx, const SenderConfig& sender);
  Task<Result<>> CarryMultiplexed(transport::Link link);
  // The outbound that this one dials through; empty for none.
  std::string NextTag() const;
  Result<> CheckChain() const;

  core::Instance* instance_ = nullptr;
  std::string tag_;
  std::optional<net::Address> via_;
  transport::internet::MemoryStreamConfig stream_;
  TrafficCounters counters_;
  // Made by the first dial, since most outbounds of a large configuration are never used.
  std::shared_ptr<transport::internet::StreamDialer> stream_dialer_;
  bool closed_ = false;
  std::shared_ptr<proxy::Outbound> proxy_;
  // None unless multiplexing is enabled. Its connections use the protocol, so it goes first.
  std::optional<Multiplexer> multiplexer_;
};

}  // namespace duvu::app::proxyman::outbound
