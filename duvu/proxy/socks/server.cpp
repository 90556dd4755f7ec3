/*
 * Accepts SOCKS clients on TCP and, if enabled, their datagrams on UDP. Open takes a TCP
 * connection through the handshake; it is then relayed to its target or, for a UDP association,
 * held and drained until the client's stream ends. Datagrams arrive through separate calls of
 * Process. The two sides meet in associations_, which the TCP side fills and the UDP side consults
 * when a login is required.
 */
#include "duvu/proxy/socks/server.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/buf/copy.h"
#include "duvu/common/net/convert.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/login.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/socks/server_session.h"
#include "duvu/proxy/socks/udp.h"
#include "duvu/proxy/steps.h"
#include "duvu/transport/internet/udp/dispatcher.h"

namespace duvu::proxy::socks {
namespace {

// The payload's own mark, where it has one, is given to the client as the sender; otherwise the
// packet's source is. An answer that cannot be encoded is logged and dropped, and the result of
// the write is ignored.
Task<> WriteResponse(net::Connection& conn, const Context& ctx, protocol::Packet answer) {
  LogDebug(ctx, "writing back UDP response with ", answer.Payload.Len(), " bytes");
  auto packet = EncodeUDPPacket(answer.Payload.UDP.value_or(answer.Source), answer.Payload.Bytes());
  if (!packet)
    co_return WriteToLog(Fail("failed to write UDP response").Base(packet.error()).AtWarning(), ctx);
  (void)co_await conn.WriteMultiBuffer(std::move(*packet));
}

}  // namespace

Result<std::shared_ptr<Server>> Server::New(const Context& ctx, const ServerConfig& config) {
  auto server = std::make_shared<Server>();
  server->config_ = config;
  if (config.has_address()) server->udp_address_ = TRY(net::AsAddress(config.address()));
  server->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  server->cone_ = ctx.Cone;
  return server;
}

std::vector<net::Network> Server::Network() const {
  if (config_.udp_enabled()) return {net::Network::TCP, net::Network::UDP};
  return {net::Network::TCP};
}

features::policy::Session Server::Policy() const {
  if (config_.timeout() > 0) features::PrintDeprecatedFeatureWarning("Socks timeout");
  return PolicyWithTimeout(*policies_, config_.user_level(), config_.timeout());
}

Task<Result<>> Server::Process(Context ctx, net::Network network, net::Connection& conn,
                               Dispatcher& dispatcher) {
  ctx.Inbound->Name = "socks";
  // Holds until a login; Handshake then replaces it with a user who has a name as well.
  ctx.Inbound->User = AnonymousUser(config_.user_level());
  if (network == net::Network::TCP) co_return co_await ProcessTCP(ctx, conn, dispatcher);
  if (network == net::Network::UDP) co_return co_await ProcessUDP(ctx, conn, dispatcher);
  co_return Fail("unknown network: ", network);
}

Task<Result<net::Destination>> Server::Handshake(const Context& ctx, Duration limit, buf::BufferedReader& in,
                                                 net::Connection& conn) const {
  session::Inbound& inbound = *ctx.Inbound;
  if (!inbound.Gateway.IsValid()) co_return Fail("inbound gateway not specified");
  ServerSession session{.Gateway = inbound.Gateway};
  // The reply names the gateway, and the path of a Unix socket is no address that a client would accept.
  if (session.Gateway.Network == net::Network::UNIX) session.Gateway = net::TCPDestination(net::kAnyIP, 0);
  if (config_.auth_type() == PASSWORD) {
    // Whether this function is set decides if a login is demanded. It refers to config_, so the
    // session must not outlive the server.
    session.HasAccount = std::bind_front(HasAccount<ServerConfig>, std::cref(config_));
  }
  if (config_.udp_enabled()) {
    // Datagrams are expected on the gateway's port. Without a configured address, the client is
    // sent to the one that it reached over TCP.
    session.UdpRelay =
        net::UDPDestination(udp_address_.value_or(conn.LocalAddr().Address), inbound.Gateway.Port);
  }

  const auto request = co_await WithTimeout(limit, session.Handshake(in, conn));
  if (!request) {
    if (inbound.Source.IsValid()) RecordRejected(inbound.Source, request.error());
    co_return Fail("failed to read request").Base(request.error());
  }
  // The session knows the name but not the level, so the user is built anew with the configured
  // level.
  if (request->User) inbound.User = AnonymousUser(config_.user_level(), request->User->Email);
  co_return request->Destination();
}

Task<Result<std::optional<transport::Link>>> Server::Open(Context& ctx,
                                                          const features::policy::Session& policy,
                                                          buf::BufferedReader& in, net::Connection& conn,
                                                          Dispatcher& dispatcher) {
  const net::Destination target = CO_TRY(co_await Handshake(ctx, policy.Timeouts.Handshake, in, conn));
  if (target.Network == net::Network::UDP) {
    // Waits here for as long as the association lasts; no link is opened for it.
    CO_TRY(co_await HoldAssociation(ctx, in));
    co_return std::nullopt;
  }

  LogInfo(ctx, "TCP Connect request to ", target);
  if (ctx.Inbound->Source.IsValid()) ctx.Access = Accepted(ctx.Inbound->Source, target);
  // Set before Dispatch, which is given the context.
  ctx.BufferPolicy = policy.Buffer.PerConnection;
  co_return CO_TRY(dispatcher.Dispatch(ctx, target));
}

Task<Result<>> Server::ProcessTCP(Context& ctx, net::Connection& conn, Dispatcher& dispatcher) {
  const features::policy::Session policy = Policy();
  // Lives in this frame and not in Open's, because bytes sent right behind the request may still
  // be in its buffer when the relay starts.
  buf::BufferedReader in(conn);
  const std::optional<transport::Link> link = CO_TRY(co_await Open(ctx, policy, in, conn, dispatcher));
  if (!link) co_return {};

  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed =
      co_await Relay(timer, policy.Timeouts,
                     {in, *link->Writer, "failed to transport all TCP request", AfterCopy::CloseWriter},
                     {*link->Reader, conn, "failed to transport all TCP response"});
  if (!relayed) link->Interrupt();
  co_return Wrap(relayed, "connection ends");
}

Task<Result<>> Server::HoldAssociation(const Context& ctx, buf::Reader& control) {
  // The address is entered once per association. With two from one address, erasing by iterator
  // when the first ends leaves one entry, so the other client keeps its right to the relay.
  const auto association = associations_.insert(ctx.Inbound->Source.Address);
  Defer release([&] { associations_.erase(association); });
  co_return co_await buf::Copy(control, buf::DiscardingWriter());
}

// Loops until a read fails; a malformed datagram costs only itself.
Task<Result<>> Server::ProcessUDP(Context& ctx, net::Connection& conn, Dispatcher& dispatcher) const {
  const net::Destination source = ctx.Inbound->Source;
  if (source.IsValid()) LogInfo(ctx, "client UDP connection from ", source);
  transport::internet::udp::Dispatcher relay(dispatcher, std::bind_front(WriteResponse, std::ref(conn)));

  std::optional<net::Destination> first_target;
  for (;;) {
    buf::MultiBuffer packets = CO_TRY(co_await conn.ReadMultiBuffer());
    // The login check is made again for each datagram, because an association can end while
    // Dispatch is awaited.
    for (buf::Buffer& packet : packets) {
      // With a login, only a client that holds one may use the relay; else anyone could send through it.
      if (config_.auth_type() == PASSWORD && !associations_.contains(source.Address)) {
        LogInfo(ctx, "dropping a datagram from ", source, ", which has not logged in");
        continue;
      }
      if (const Result<> decoded = DecodeUDPPacket(packet); !decoded) {
        WriteToLog(Fail("failed to parse UDP request").Base(decoded.error()), ctx);
        continue;
      }
      if (packet.IsEmpty()) continue;

      // Copied out before the packet is moved away below. Successful decoding has set the mark, so
      // there is a value to read.
      const net::Destination target = *packet.UDP;
      LogDebug(ctx, "send packet to ", target, " with ", packet.Len(), " bytes");
      // Only a datagram that opens a link has its access record written.
      if (source.IsValid() && !relay.IsOpen()) ctx.Access = Accepted(source, target);
      // With cone_ set, the first target is used for each dispatch: after A, a datagram for B is
      // still dispatched under A, with B left in its own mark. Without it, B is dispatched under
      // B.
      if (!first_target) first_target = target;
      co_await relay.Dispatch(ctx, cone_ ? *first_target : target, std::move(packet));
    }
  }
}

}  // namespace duvu::proxy::socks
