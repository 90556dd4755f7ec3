#include "duvu/transport/internet/system_dialer.h"

#include "duvu/core/instance.h"
#include "duvu/transport/internet/chain.h"
#include "duvu/transport/internet/config.pb.h"
#include "duvu/transport/internet/domain_strategy.h"
#include "duvu/transport/internet/packet_conn.h"
#include "duvu/transport/internet/sockopt.h"

namespace duvu::transport::internet {
namespace {

constexpr Duration kConnectTimeout = 15s;

std::shared_ptr<SystemDialer>& Effective() {
  static std::shared_ptr<SystemDialer> dialer = std::make_shared<DefaultSystemDialer>();
  return dialer;
}

// Hears only its destination, as a connected socket does.
class OnePeerConnection final : public net::ConnectionLayer {
 public:
  using ConnectionLayer::ConnectionLayer;

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    buf::MultiBuffer kept;
    while (kept.IsEmpty()) {
      buf::MultiBuffer datagrams = CO_TRY(co_await inner_->ReadMultiBuffer());
      for (buf::Buffer& datagram : datagrams) {
        if (datagram.UDP == RemoteAddr()) kept.Append(std::move(datagram));
      }
    }
    co_return kept;
  }
};

// Nothing tells whether a UDP peer can be reached, so IPv4 is preferred as the family that more paths carry.
Task<Result<net::Address>> ResolvePeer(std::string domain, const net::Address& local) {
  const std::vector<net::Address> found = CO_TRY(co_await net::Resolve(domain));
  const bool any_family = local == net::kAnyIPv6;
  const auto match =
      std::ranges::find(found, any_family ? net::AddressFamily::IPv4 : local.Family(), &net::Address::Family);
  if (match != found.end()) co_return *match;
  if (any_family && !found.empty()) co_return found.front();
  co_return Fail("no suitable address found for ", domain);
}

Task<Result<net::ConnectionPtr>> DialUdp(std::optional<net::Address> source, net::Destination destination,
                                         const SocketConfig* settings) {
  const bool bound = settings && !settings->bind_address().empty() && settings->bind_port() != 0;
  auto local = net::UDPDestination(source && !source->IsUnspecified() ? *source : net::kAnyIPv6, 0);
  if (bound) local.Port = CO_TRY(net::PortFromInt(settings->bind_port()));
  if (destination.Address.IsDomain()) {
    destination.Address = CO_TRY(co_await ResolvePeer(destination.Address.Domain(), local.Address));
  }
  auto socket = CO_TRY(net::ListenUdp(local, SocketOptions(settings, SocketRole::Dialing)));
  auto connection = std::make_unique<PacketConnWrapper>(std::move(socket), std::move(destination));
  if (bound) co_return std::make_unique<OnePeerConnection>(std::move(connection));
  co_return connection;
}

}  // namespace

Task<Result<net::ConnectionPtr>> DefaultSystemDialer::Dial(Context ctx, std::optional<net::Address> source,
                                                           net::Destination destination,
                                                           const SocketConfig* settings) {
  LogDebug(ctx, "dialing to ", destination);
  if (settings && !settings->bind_address().empty()) {
    source = net::IPAddress(AsBytes(settings->bind_address()));
    if (!source) co_return Fail("invalid bind address");
  }
  if (destination.Network == net::Network::UDP) {
    co_return co_await DialUdp(std::move(source), std::move(destination), settings);
  }
  const net::PrepareSocket set_options = SocketOptions(settings, SocketRole::Dialing);
  const auto prepare = [&](net::SocketHandle socket, const net::Destination& peer) {
    if (peer.Network == net::Network::TCP) Control(ctx, socket, peer);
    return set_options ? set_options(socket, peer) : Result<>();
  };
  co_return co_await WithTimeout(
      kConnectTimeout,
      net::Connect(
          std::move(destination),
          {.Source = std::move(source), .Prepare = prepare, .Multipath = settings && settings->tcp_mptcp()}));
}

void DefaultSystemDialer::Control(const Context& ctx, net::SocketHandle socket,
                                  const net::Destination& peer) const {
  for (const Controller& controller : controllers_) {
    if (const Result<> applied = controller(net::SystemString(peer.Network), peer.NetAddr(), socket);
        !applied) {
      WriteToLog(Fail("failed to apply external controller").Base(applied.error()), ctx);
    }
  }
}

void UseAlternativeSystemDialer(std::shared_ptr<SystemDialer> dialer) {
  Effective() = dialer ? std::move(dialer) : std::make_shared<DefaultSystemDialer>();
}

Result<> RegisterDialerController(Controller controller) {
  if (!controller) return Fail("nil listener controller");
  auto* dialer = dynamic_cast<DefaultSystemDialer*>(Effective().get());
  if (!dialer) return Fail("RegisterListenerController not supported in custom dialer");
  dialer->AddController(std::move(controller));
  return {};
}

Task<Result<net::ConnectionPtr>> DialSystem(Context ctx, net::Destination destination,
                                            const SocketConfig* settings) {
  std::optional<net::Address> source = ctx.Outbound ? ctx.Outbound->Gateway : std::nullopt;
  if (settings && destination.Network != net::Network::UNIX) {
    const auto strategy = CO_TRY(ResolveStrategy::FromNumber(settings->domain_strategy()));
    if (strategy.HasStrategy()) {
      auto& dns = *core::MustFromContext(ctx).GetFeature<features::dns::Client>();
      destination = CO_TRY(co_await strategy.Apply(ctx, dns, std::move(destination), source));
    }
    if (!settings->dialer_proxy().empty()) {
      co_return DialThroughOutbound(std::move(ctx), destination, settings->dialer_proxy());
    }
  }
  // Kept alive here, because another may take its place meanwhile.
  const std::shared_ptr<SystemDialer> dialer = Effective();
  co_return co_await dialer->Dial(std::move(ctx), std::move(source), std::move(destination), settings);
}

}  // namespace duvu::transport::internet
