#include "duvu/proxy/http/client.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/retry/retry.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/http/credentials.h"
#include "duvu/proxy/http/header_template.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::http {
namespace {

// No longer, because the target may be the one to speak first.
constexpr Duration kFirstPayloadWait = 100ms;
// Says nothing about this program.
constexpr char kUserAgent[] = "Mozilla/5.0";

bool BreaksLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

}  // namespace

Result<std::shared_ptr<Client>> Client::New(const Context& ctx, const ClientConfig& config) {
  auto client = std::make_shared<Client>();
  client->servers_ = TRY(Wrap(protocol::NewServerList(config.server()), "failed to get server spec"));
  if (client->servers_.Size() == 0) return Fail("0 target server");
  client->header_.assign(config.header().begin(), config.header().end());
  client->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  return client;
}

Result<duvu::http::Header> Client::FillRequestHeader(const Context& ctx) const {
  duvu::http::Header filled;
  for (const Header& field : header_) {
    if (!ctx.Inbound) return Fail("missing inbound or outbound metadata from context");
    if (!duvu::http::IsToken(field.key())) return Fail("invalid header name: ", field.key());
    std::string value = TRY(Wrap(FillTemplate(field.value(), ctx.Inbound->Source, ctx.Outbound->Target),
                                 "template ", field.key()));
    if (BreaksLine(value)) return Fail("invalid character in the value of ", field.key());
    filled.Set(field.key(), std::move(value));
  }
  return filled;
}

Task<Result<Client::Tunnel>> Client::SetUpHTTPTunnel(const Context& ctx, Dialer& dialer,
                                                     TunnelRequest request) {
  const auto server = servers_.PickServer();
  if (!server) co_return Fail("no server is available");
  const protocol::UserPtr user = server->PickUser();
  const MemoryAccount* account = user ? user->AccountAs<MemoryAccount>() : nullptr;
  if (!request.Header.Has("User-Agent")) request.Header.Add("User-Agent", kUserAgent);
  if (account && !request.Header.Has("Proxy-Authorization")) {
    request.Header.Add("Proxy-Authorization", FormatBasicAuth(*account));
  }
  const features::policy::Timeout timeouts = policies_->ForLevel(user ? user->Level : 0).Timeouts;
  auto conn = CO_TRY(co_await WithTimeout(timeouts.ConnectionIdle,
                                          tunnels_.Open(ctx, dialer, server->Destination, request)));
  co_return Tunnel{std::move(conn), timeouts};
}

Task<Result<>> Client::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const net::Destination target = CO_TRY(BeginOutbound(ctx, "http"));
  if (target.Network == net::Network::UDP) co_return Fail("UDP is not supported by HTTP outbound");
  TunnelRequest request{.Target = target.NetAddr()};
  if (BreaksLine(request.Target) || request.Target.find_first_of(" \t") != std::string::npos) {
    co_return Fail("invalid character in the target's host");
  }
  const std::string first_payload =
      CO_TRY(co_await buf::ReadEarlyData(*link.Reader, kFirstPayloadWait)).String();
  request.FirstPayload = AsBytes(first_payload);
  request.Header = CO_TRY(Wrap(FillRequestHeader(ctx), "failed to fill out header"));

  const auto attempt = [&] { return SetUpHTTPTunnel(ctx, dialer, request); };
  const Tunnel tunnel = CO_TRY(Wrap(co_await retry::ExponentialBackoff(5, 100ms).On(attempt),
                                    "failed to find an available destination"));

  signal::ActivityTimer timer(tunnel.Timeouts.ConnectionIdle);
  co_return Wrap(co_await Relay(timer, tunnel.Timeouts, Pump(*link.Reader, *tunnel.Conn, timer),
                                PumpAndClose(*tunnel.Conn, *link.Writer, timer)),
                 "connection ends");
}

}  // namespace duvu::proxy::http
