#include "duvu/proxy/trojan/server.h"

#include "duvu/core/instance.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"
#include "duvu/proxy/trojan/udp_relay.h"
#include "duvu/proxy/trojan/wire.h"

namespace duvu::proxy::trojan {

Result<std::shared_ptr<Server>> Server::New(const Context& ctx, const ServerConfig& config) {
  auto server = std::make_shared<Server>();
  for (const auto& record : config.users()) {
    const auto user = protocol::ToMemoryUser(record);
    if (!user) return Fail("failed to get trojan user").Base(user.error()).AtError();
    if (const Result<> added = server->AddUser(*user); !added)
      return Fail("failed to add user").Base(added.error()).AtError();
  }
  server->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  server->fallbacks_ = fallback::Table::FromRecords(config.fallbacks());
  server->cone_ = ctx.Cone;
  return server;
}

// From the first read alone: waiting for more would set us apart from the server that we fall back to.
Result<protocol::UserPtr> Server::Identify(const buf::MultiBuffer& first) const {
  std::array<uint8_t, kKeySize + 2> line;
  if (first.Copy(line) < line.size() || line[kKeySize] != '\r') return Fail("not trojan protocol");
  protocol::UserPtr user = validator_.Get(std::string(AsText(line).substr(0, kKeySize)));
  if (!user) return Fail("not a valid user");
  return user;
}

Task<Result<>> Server::Process(Context ctx, net::Network, net::Connection& conn, Dispatcher& dispatcher) {
  const features::policy::Timeout timeouts = policies_->ForLevel(0).Timeouts;
  const TimePoint deadline = After(timeouts.Handshake);
  buf::BufferedReader in(conn);
  CO_TRY(Wrap(co_await WithDeadline(deadline, in.Fill(1)), "failed to read first request"));
  LogInfo(ctx, "firstLen = ", in.BufferedBytes());

  const Result<protocol::UserPtr> user = Identify(in.Held());
  if (!user) {
    RecordRejected(conn.RemoteAddr(), user.error());
    if (fallbacks_.IsEmpty()) co_return Fail("invalid protocol or invalid user");
    co_return co_await fallback::Serve(ctx, fallbacks_, timeouts, conn, in, user.error(), "proxy/trojan");
  }

  const Result<net::Destination> target = co_await WithDeadline(deadline, ParseHeader(in));
  if (!target) {
    RecordRejected(conn.RemoteAddr(), target.error());
    co_return Fail("failed to create request from: ", conn.RemoteAddr().NetAddr()).Base(target.error());
  }
  ctx.Inbound->Name = "trojan";
  ctx.Inbound->User = *user;
  if (target->Network == net::Network::UDP)
    co_return co_await HandleUDPPayload(ctx, in, conn, dispatcher, cone_);
  co_return co_await HandleConnection(ctx, *target, conn, in, dispatcher);
}

Task<Result<>> Server::HandleConnection(Context& ctx, const net::Destination& target, net::Connection& conn,
                                        buf::Reader& in, Dispatcher& dispatcher) const {
  const features::policy::Session policy = policies_->ForLevel(ctx.Inbound->User->Level);
  ctx.Access = Accepted(conn.RemoteAddr(), target, ctx.Inbound->User->Email);
  ctx.BufferPolicy = policy.Buffer.PerConnection;
  LogInfo(ctx, "received request for ", target);
  const transport::Link link =
      CO_TRY(Wrap(dispatcher.Dispatch(ctx, target), "failed to dispatch request to ", target));

  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(
      timer, policy.Timeouts, {in, *link.Writer, "failed to transfer request", AfterCopy::CloseWriter},
      {*link.Reader, conn, "failed to write response"});
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

}  // namespace duvu::proxy::trojan
