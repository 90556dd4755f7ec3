/*
 * Carries one outbound connection through a SOCKS server. Process dials a server from the list,
 * fits the target to the configured version, shakes hands and then relays the link. For TCP the
 * relay runs over the connection that did the handshake; for UDP it runs over a second connection,
 * to the address the server gave, while the first stays open beside it.
 */
#include "duvu/proxy/socks/client.h"

#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/socks/udp.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::socks {
namespace {

Task<Result<>> Transfer(const features::policy::Timeout& timeouts, const transport::Link& link,
                        buf::Reader& from_server, buf::Writer& to_server) {
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, timeouts, Pump(*link.Reader, to_server, timer),
                                PumpAndClose(from_server, *link.Writer, timer)),
                 "connection ends");
}

}  // namespace

Result<std::shared_ptr<Client>> Client::New(const Context& ctx, const ClientConfig& config) {
  auto client = std::make_shared<Client>();
  client->servers_ = TRY(Wrap(protocol::NewServerList(config.server()), "failed to get server spec"));
  if (client->servers_.Size() == 0) return Fail("0 target server");
  client->version_ = config.version();
  client->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  client->dns_ = core::MustFromContext(ctx).GetFeature<features::dns::Client>();
  return client;
}

// With the version at 4, a name is looked up for IPv4 only and the first address is taken; at 4a
// the name goes to the server as it is. UDP and IPv6 targets fail for both.
Task<Result<net::Destination>> Client::FitToVersion(net::Destination target) const {
  if (version_ == SOCKS5) co_return target;
  if (version_ == SOCKS4 && target.Address.IsDomain()) {
    const auto ips = CO_TRY(co_await dns_->LookupIP(target.Address.Domain(), {.IPv4Enable = true}));
    if (ips.empty()) co_return features::dns::ErrDNSEmptyResponse;
    target.Address = ips.front();
  }
  if (target.Network == net::Network::UDP) co_return Fail("udp is not supported in socks4");
  if (target.Address.IsIPv6()) co_return Fail("ipv6 is not supported in socks4");
  co_return target;
}

Task<Result<>> Client::Process(Context ctx, transport::Link link, Dialer& dialer) {
  net::Destination target = CO_TRY(BeginOutbound(ctx, "socks"));
  const auto [server, conn] =
      CO_TRY(Wrap(co_await DialServer(ctx, servers_, dialer), "failed to find an available destination"));
  target = CO_TRY(co_await FitToVersion(target));

  const protocol::UserPtr user = server->PickUser();
  const MemoryAccount* account = user ? user->AccountAs<MemoryAccount>() : nullptr;
  // A null account alone would mean that no login is offered, so a user with another kind of
  // account has to fail here.
  if (user && !account) co_return Fail("the user's account is not a SOCKS account");
  const features::policy::Timeout timeouts = policies_->ForLevel(user ? user->Level : 0).Timeouts;

  // The TCP relay must go on reading from this buffer, since it may already hold bytes that
  // followed the reply.
  buf::BufferedReader in(*conn);
  auto bound = co_await WithTimeout(timeouts.Handshake, ClientHandshake(target, account, in, *conn));
  if (!bound)
    co_return Fail("failed to establish connection to server").Base(NoEOF(bound).error()).AtWarning();
  if (target.Network != net::Network::UDP) co_return co_await Transfer(timeouts, link, in, *conn);

  // An unspecified address is replaced by the server's own, and the port is kept: port 4000 stays
  // 4000.
  if (bound->Address.IsUnspecified()) bound->Address = server->Destination.Address;
  const auto relay = CO_TRY(Wrap(co_await dialer.Dial(ctx, *bound), "failed to create UDP connection"));
  UDPReader reader(*relay);
  UDPWriter writer(*relay, target);
  co_return co_await Transfer(timeouts, link, reader, writer);
}

}  // namespace duvu::proxy::socks
