#include "duvu/proxy/shadowsocks/server.h"

#include "duvu/common/buf/buffered_writer.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/shadowsocks/protocol.h"
#include "duvu/proxy/steps.h"
#include "duvu/transport/internet/udp/dispatcher.h"

namespace duvu::proxy::shadowsocks {
namespace {

// Nothing goes back, not even the salt, before the target has answered.
Task<Result<>> SendResponse(const MemoryAccount& account, buf::Reader& from, net::Connection& conn,
                            signal::ActivityTimer& timer) {
  buf::BufferedWriter out(conn);
  const auto body = CO_TRY(Wrap(co_await WriteTCPResponse(account, out), "failed to write response"));
  buf::MultiBuffer first = CO_TRY(co_await from.ReadMultiBuffer());
  timer.Update();
  CO_TRY(Wrap(co_await body->WriteMultiBuffer(std::move(first)), "failed to transport all TCP response"));
  CO_TRY(Wrap(co_await out.SetBuffered(false), "failed to transport all TCP response"));
  co_return Wrap(co_await Pump(from, *body, timer), "failed to transport all TCP response");
}

// Answers for one client's datagrams, sealed for the user that the flow is bound to.
struct Answers {
  Task<> operator()(const Context& ctx, protocol::Packet answer) const {
    const net::Destination source = answer.Payload.UDP.value_or(answer.Source);
    auto packet = EncodeUDPPacket(Validator::AccountOf(*user), source, answer.Payload.Bytes());
    if (!packet)
      co_return WriteToLog(Fail("failed to encode UDP packet").Base(packet.error()).AtWarning(), ctx);
    (void)co_await conn.WriteMultiBuffer(std::move(*packet));
  }

  net::Connection& conn;
  const protocol::UserPtr& user;
};

}  // namespace

Result<std::shared_ptr<Server>> Server::New(const Context& ctx, const ServerConfig& config) {
  auto server = std::make_shared<Server>();
  for (const auto& record : config.users()) {
    const auto user = protocol::ToMemoryUser(record);
    if (!user) return Fail("failed to get shadowsocks user").Base(user.error()).AtError();
    if (const Result<> added = server->AddUser(*user); !added)
      return Fail("failed to add user").Base(added.error()).AtError();
  }
  for (const int network : config.network()) server->networks_.push_back(static_cast<net::Network>(network));
  if (server->networks_.empty()) server->networks_ = {net::Network::TCP};
  server->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  server->cone_ = ctx.Cone;
  return server;
}

Task<Result<>> Server::Process(Context ctx, net::Network network, net::Connection& conn,
                               Dispatcher& dispatcher) {
  ctx.Inbound->Name = "shadowsocks";
  if (network == net::Network::TCP) co_return co_await HandleConnection(ctx, conn, dispatcher);
  if (network == net::Network::UDP) co_return co_await HandleUDPPayload(ctx, conn, dispatcher);
  co_return Fail("unknown network: ", net::ToString(network));
}

Task<Result<>> Server::HandleConnection(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  buf::BufferedReader in(conn);
  auto session =
      co_await WithTimeout(policies_->ForLevel(0).Timeouts.Handshake, ReadTCPSession(validator_, in));
  if (!session) {
    RecordRejected(conn.RemoteAddr(), session.error());
    co_return Fail("failed to create request from: ", conn.RemoteAddr().NetAddr()).Base(session.error());
  }
  const auto [policy, link] =
      CO_TRY(OpenForUser(ctx, *policies_, conn.RemoteAddr(), session->Target, session->User, dispatcher));

  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(
      timer, policy.Timeouts,
      Described(PumpAndClose(*session->Body, *link.Writer, timer), "failed to transport all TCP request"),
      SendResponse(Validator::AccountOf(*session->User), *link.Reader, conn, timer));
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

Task<Result<>> Server::HandleUDPPayload(Context ctx, net::Connection& conn, Dispatcher& dispatcher) {
  // The first datagram that opens binds the flow to its user, whose key alone opens the rest.
  protocol::UserPtr user;
  Validator bound;
  transport::internet::udp::Dispatcher links(dispatcher, Answers{conn, user});
  std::optional<net::Destination> first_target;
  const net::Destination source = ctx.Inbound->Source;
  for (;;) {
    auto packets = co_await conn.ReadMultiBuffer();
    if (!packets) co_return {};
    for (buf::Buffer& packet : *packets) {
      auto decoded = DecodeUDPPacket(user ? bound : validator_, packet);
      if (!decoded) {
        if (source.IsValid()) {
          WriteToLog(Fail("dropping invalid UDP packet from: ", source).Base(decoded.error()), ctx);
          RecordRejected(source, decoded.error());
        }
        continue;
      }
      if (!user) {
        user = *decoded;
        Must(bound.Add(user));
        ctx.Inbound->User = user;
      }
      const net::Destination target = *packet.UDP;
      if (source.IsValid() && !links.IsOpen()) ctx.Access = Accepted(source, target, user->Email);
      LogInfo(ctx, "tunnelling request to ", target);
      if (!first_target) first_target = target;
      co_await links.Dispatch(ctx, cone_ ? *first_target : target, std::move(packet));
    }
  }
}

}  // namespace duvu::proxy::shadowsocks
