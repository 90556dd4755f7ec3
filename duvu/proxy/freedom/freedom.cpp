#include "duvu/proxy/freedom/freedom.h"

#include "duvu/common/net/convert.h"
#include "duvu/common/retry/retry.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/freedom/config.pb.h"
#include "duvu/proxy/freedom/fragment_writer.h"
#include "duvu/proxy/freedom/packets.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"
#include "duvu/transport/internet/proxyproto/header.h"

namespace duvu::proxy::freedom {
namespace {

class Handler final : public Outbound {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config) {
    auto handler = std::make_shared<Handler>();
    handler->config_ = config;
    handler->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
    if (config.has_fragment()) TRY(CheckFragment(config.fragment()));

    Addressing& addressing = handler->addressing_;
    addressing.DNS = core::MustFromContext(ctx).GetFeature<features::dns::Client>();
    addressing.Strategy = TRY(transport::internet::ResolveStrategy::FromNumber(config.domain_strategy()));
    const auto& server = config.destination_override().server();
    addressing.OverridePort = static_cast<net::Port>(server.port());
    if (server.has_address()) {
      const net::Address address = TRY(net::AsAddress(server.address()));
      if (address != net::kAnyIP) addressing.OverrideAddress = address;
    }
    return handler;
  }

  // An idle connection keeps this frame while it waits, so the dial and the rarer kinds of relay have frames
  // of their own, gone by then or used only when needed.
  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override {
    const net::Destination target = addressing_.Override(CO_TRY(BeginOutbound(ctx, "freedom")));
    const net::ConnectionPtr conn = CO_TRY(co_await Open(ctx, target, dialer));
    if (target.Network == net::Network::UDP) co_return co_await RelayPackets(ctx, link, *conn, dialer);
    if (config_.has_fragment()) co_return co_await RelayFragmented(ctx, link, *conn);

    signal::ActivityTimer timer(Timeouts().ConnectionIdle);
    co_return Wrap(co_await Transfer(timer, link, *conn, *conn), "connection ends");
  }

 private:
  Task<Result<net::ConnectionPtr>> Open(const Context& ctx, const net::Destination& target,
                                        Dialer& dialer) const {
    const auto dial = [&] { return Dial(ctx, target, dialer); };
    net::ConnectionPtr conn = CO_TRY(
        Wrap(co_await retry::ExponentialBackoff(5, 100ms).On(dial), "failed to open connection to ", target));
    LogInfo(ctx, "connection opened to ", target, ", local endpoint ", conn->LocalAddr().NetAddr(),
            ", remote endpoint ", conn->RemoteAddr().NetAddr());
    co_return conn;
  }

  Task<Result<net::ConnectionPtr>> Dial(const Context& ctx, net::Destination target, Dialer& dialer) const {
    target = CO_TRY(co_await addressing_.Strategy.Apply(ctx, *addressing_.DNS, target, dialer.Address()));
    net::ConnectionPtr conn = CO_TRY(co_await dialer.Dial(ctx, target));
    if (const uint32_t version = config_.proxy_protocol(); version == 1 || version == 2) {
      const net::Destination source = ctx.Inbound ? ctx.Inbound->Source : net::Destination();
      CO_TRY(co_await conn->Write(
          transport::internet::proxyproto::EncodeHeader(version, source, conn->RemoteAddr())));
    }
    co_return conn;
  }

  Task<Result<>> RelayPackets(const Context& ctx, const transport::Link& link, net::Connection& conn,
                              Dialer& dialer) const {
    PacketConn packets(ctx, conn, addressing_, dialer.Address());
    signal::ActivityTimer timer(Timeouts().ConnectionIdle);
    co_return Wrap(co_await Transfer(timer, link, packets, packets), "connection ends");
  }

  Task<Result<>> RelayFragmented(const Context& ctx, const transport::Link& link,
                                 net::Connection& conn) const {
    const Fragment& fragment = config_.fragment();
    LogDebug(ctx, "FRAGMENT", fragment.packets_from(), fragment.packets_to(), fragment.length_min(),
             fragment.length_max(), fragment.interval_min(), fragment.interval_max());
    FragmentWriter writer(fragment, conn);
    signal::ActivityTimer timer(Timeouts().ConnectionIdle);
    co_return Wrap(co_await Transfer(timer, link, conn, writer), "connection ends");
  }

  features::policy::Timeout Timeouts() const {
    return PolicyWithTimeout(*policies_, config_.user_level(), config_.timeout()).Timeouts;
  }

  Task<Result<>> Transfer(signal::ActivityTimer& timer, const transport::Link& link, buf::Reader& from_target,
                          buf::Writer& to_target) const {
    return Relay(timer, Timeouts(), {*link.Reader, to_target, "failed to process request"},
                 {from_target, *link.Writer, "failed to process response", AfterCopy::CloseWriter});
  }

  Config config_;
  Addressing addressing_;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::freedom
