#include "duvu/proxy/vless/outbound/outbound.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/xudp/xudp.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/security/security.h"
#include "duvu/proxy/server_accounts.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/vless/encoding/body.h"
#include "duvu/proxy/vless/outbound/config.pb.h"

namespace duvu::proxy::vless::outbound {
namespace {

using encoding::Request;
using protocol::RequestCommand;

constexpr Duration kFirstPayloadWait = 500ms;
constexpr net::Port kDnsPort = 53, kQuicPort = 443;

Result<Request> MakeRequest(protocol::UserPtr user, const net::Destination& target,
                            const secure::Connection* outer) {
  Request request;
  request.User = std::move(user);
  request.Address = target.Address;
  request.Port = target.Port;
  if (target.Network == net::Network::UDP) request.Command = RequestCommand::UDP;
  if (target.Address == mux::MarkerAddress()) request.Command = RequestCommand::Mux;

  const std::string& flow = request.Account().Flow;
  if (flow != kVisionFlow && flow != kVisionFlowUdp443) return request;
  request.Flow = kVisionFlow;
  if (request.Command != RequestCommand::UDP) {
    TRY(encoding::CheckVisionTransport(outer));
  } else if (target.Port == kQuicPort && flow != kVisionFlowUdp443) {
    // Refusing QUIC makes a browser use TCP, which the flow can copy directly.
    return Fail("Vision rejected UDP/443 traffic");
  }
  return request;
}

// XUDP gives each datagram its own address, which DNS and QUIC, with their single peer, can do without.
bool NeedsXUDP(const Request& request, bool cone) {
  if (request.Command != RequestCommand::UDP) return false;
  return request.UsesVision() || (cone && request.Port != kDnsPort && request.Port != kQuicPort);
}

// One connection to the server, from the header on.
struct Tunnel {
  Task<Result<>> Run(buf::Reader& from_server, buf::Writer& to_server);
  Task<Result<>> Send(buf::Writer& to_server);
  Task<Result<>> Receive(buf::Reader& from_server);

  const transport::Link& link;
  buf::BufferedReader& in;
  encoding::Body& body;
  // The layer beneath the Vision flow, when that is in use.
  const secure::Connection* vision_outer;
  features::policy::Timeout timeouts;
  signal::ActivityTimer timer{timeouts.ConnectionIdle};
};

Task<Result<>> Tunnel::Run(buf::Reader& from_server, buf::Writer& to_server) {
  co_return Wrap(co_await Relay(timer, timeouts, Send(to_server), Receive(from_server)), "connection ends");
}

Task<Result<>> Tunnel::Send(buf::Writer& to_server) {
  buf::MultiBuffer first = CO_TRY(co_await buf::ReadEarlyData(*link.Reader, kFirstPayloadWait));
  Result<> sent;
  if (!first.IsEmpty()) sent = co_await to_server.WriteMultiBuffer(std::move(first));
  if (sent) sent = co_await body.SendHeader();
  if (!sent) co_return Fail("failed to write A request payload").Base(sent.error()).AtWarning();

  if (vision_outer) CO_TRY(encoding::CheckVisionVersion(*vision_outer));
  co_return Wrap(co_await Pump(*link.Reader, to_server, timer), "failed to transfer request payload");
}

Task<Result<>> Tunnel::Receive(buf::Reader& from_server) {
  CO_TRY(Wrap(co_await encoding::DecodeResponseHeader(in), "failed to decode response header"));
  co_return Wrap(co_await PumpAndClose(from_server, *link.Writer, timer),
                 "failed to transfer response payload");
}

class Handler final : public Outbound {
 public:
  static Result<std::shared_ptr<Handler>> New(const Context& ctx, const Config& config);

  Task<Result<>> Process(Context ctx, transport::Link link, Dialer& dialer) override;

 private:
  protocol::ServerList servers_;
  const features::policy::Manager* policies_ = nullptr;
  bool cone_ = false;
};

Result<std::shared_ptr<Handler>> Handler::New(const Context& ctx, const Config& config) {
  auto servers = NewServersWithAccounts<MemoryAccount>(config.vnext());
  if (!servers) return Fail("failed to parse server spec").Base(servers.error()).AtError();
  if (servers->Size() == 0) return Fail("0 server").AtError();
  auto handler = std::make_shared<Handler>();
  handler->servers_ = std::move(*servers);
  handler->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  handler->cone_ = ctx.Cone;
  return handler;
}

Task<Result<>> Handler::Process(Context ctx, transport::Link link, Dialer& dialer) {
  const auto target = BeginOutbound(ctx, "vless", "target not specified");
  if (!target) co_return target.error().AtError();
  const auto dialled = CO_TRY(co_await ReachServer(ctx, *target, servers_, dialer, 200ms));
  net::Connection& conn = *dialled.Conn;

  secure::Connection* outer = OuterSecurity(conn);
  Request request = CO_TRY(MakeRequest(dialled.Server->PickUser(), *target, outer));
  const bool as_xudp = NeedsXUDP(request, cone_);
  if (as_xudp) request.Command = RequestCommand::Mux;
  const auto header = encoding::EncodeRequestHeader(request);
  if (!header) co_return Fail("failed to encode request header").Base(header.error()).AtWarning();

  buf::BufferedReader in(conn);
  encoding::Body body(request, *header, in, conn, outer, ctx);
  Tunnel tunnel{link, in, body, request.UsesVision() ? outer : nullptr,
                policies_->ForLevel(request.User->Level).Timeouts};
  if (!as_xudp) co_return co_await tunnel.Run(body.Reader(), body.Writer());

  buf::BufferedReader frames(body.Reader());
  xudp::PacketReader from_server(frames);
  xudp::PacketWriter to_server(body.Writer(), *target, xudp::GetGlobalID(ctx));
  co_return co_await tunnel.Run(from_server, to_server);
}

}  // namespace

void Register() { RegisterConfig<Config>(Handler::New); }

}  // namespace duvu::proxy::vless::outbound
