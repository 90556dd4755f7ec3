#include "duvu/proxy/dokodemo/dokodemo.h"

#include "duvu/common/net/convert.h"
#include "duvu/common/secure/connection.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/dokodemo/config.pb.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::dokodemo {
namespace {

// The name that a TLS client asks for; none without TLS, a name or a handshake.
Task<std::optional<net::Address>> HandshakeAddress(net::Connection& conn) {
  secure::Connection* tls = secure::Find(conn);
  if (!tls || !co_await tls->Handshake() || tls->State().ServerName.empty()) co_return std::nullopt;
  co_return net::ParseAddress(tls->State().ServerName);
}

class DokodemoDoor final : public Inbound {
 public:
  static Result<std::shared_ptr<DokodemoDoor>> New(const Context& ctx, const Config& config) {
    auto door = std::make_shared<DokodemoDoor>();
    for (const int network :
         config.networks().empty() ? config.network_list().network() : config.networks()) {
      door->networks_.push_back(net::AsNetwork(network));
    }
    if (door->networks_.empty()) return Fail("no network specified");
    door->config_ = config;
    if (config.has_address()) door->address_ = TRY(net::AsAddress(config.address()));
    door->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
    return door;
  }

  std::vector<net::Network> Network() const override { return networks_; }

  Task<Result<>> Process(Context ctx, net::Network network, net::Connection& conn,
                         Dispatcher& dispatcher) override {
    LogDebug(ctx, "processing connection from: ", conn.RemoteAddr().NetAddr());
    const auto policy = PolicyWithTimeout(*policies_, config_.user_level(), config_.timeout());
    const auto redirected = co_await WithTimeout(policy.Timeouts.Handshake, Redirected(ctx, network, conn));
    if (!redirected && !address_) co_return Fail("unable to get destination");
    const net::Destination target = redirected ? *redirected : WithPort(*address_, network);

    ctx.Inbound->Name = "dokodemo-door";
    ctx.Inbound->User = AnonymousUser(config_.user_level());
    ctx.Access = Accepted(conn.RemoteAddr(), target);
    LogInfo(ctx, "received request for ", conn.RemoteAddr().NetAddr());
    ctx.BufferPolicy = policy.Buffer.PerConnection;
    const transport::Link link = CO_TRY(Wrap(dispatcher.Dispatch(ctx, target), "failed to dispatch request"));
    if (network == net::Network::UDP && redirected) {
      // The answers would have to come from an address that is not ours.
      link.Interrupt();
      co_return Fail("fake: !linux");
    }

    signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
    const Result<> relayed = co_await Relay(
        timer, policy.Timeouts, {conn, *link.Writer, "failed to transport request", AfterCopy::CloseWriter},
        {*link.Reader, conn, "failed to transport response"});
    if (!relayed) link.Interrupt();
    co_return Wrap(relayed, "connection ends");
  }

 private:
  net::Destination WithPort(net::Address address, net::Network network) const {
    return {std::move(address), static_cast<net::Port>(config_.port()), network};
  }

  Task<std::optional<net::Destination>> Redirected(const Context& ctx, net::Network network,
                                                   net::Connection& conn) const {
    if (!config_.follow_redirect()) co_return std::nullopt;
    if (ctx.Outbound->Target.IsValid()) co_return ctx.Outbound->Target;
    if (const auto name = co_await HandshakeAddress(conn)) co_return WithPort(*name, network);
    co_return std::nullopt;
  }

  Config config_;
  std::vector<net::Network> networks_;
  std::optional<net::Address> address_;
  const features::policy::Manager* policies_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(DokodemoDoor::New); }

}  // namespace duvu::proxy::dokodemo
