/*
 * Shared steps between accepting a request and relaying it: choosing a policy and a user, writing
 * access records, opening a target and dialling a server. OpenForUser prepares the context before
 * Dispatch is given it. Outbounds take their target from BeginOutbound and dial through
 * DialServer, either directly or by way of ReachServer.
 */
#include "duvu/proxy/steps.h"

#include "duvu/common/retry/retry.h"

namespace duvu::proxy {

features::policy::Session PolicyWithTimeout(const features::policy::Manager& policies, uint32_t level,
                                            uint32_t timeout_seconds) {
  features::policy::Session policy = policies.ForLevel(level);
  // A value of 300 gives level 0 an idle time of 300 seconds, while level 1 keeps its own. The
  // change is made to a local copy.
  if (timeout_seconds > 0 && level == 0)
    policy.Timeouts.ConnectionIdle = std::chrono::seconds(timeout_seconds);
  return policy;
}

protocol::UserPtr AnonymousUser(uint32_t level, std::string email) {
  return std::make_shared<protocol::MemoryUser>(
      protocol::MemoryUser{.Email = std::move(email), .Level = level});
}

std::shared_ptr<log::AccessMessage> Accepted(const net::Destination& from, const net::Destination& to,
                                             std::string email) {
  // The record holds text, so it does not depend on the two destinations afterwards.
  return std::make_shared<log::AccessMessage>(
      log::AccessMessage{.From = from.String(), .To = to.String(), .Email = std::move(email)});
}

void RecordRejected(const net::Destination& from, const Error& reason) {
  log::Record(log::AccessMessage{
      .From = from.String(), .Status = log::AccessStatus::Rejected, .Reason = reason.String()});
}

// `user` must not be null. The context is filled in before Dispatch, and it keeps these changes if
// Dispatch fails.
Result<OpenedStream> OpenForUser(Context& ctx, const features::policy::Manager& policies,
                                 const net::Destination& from, const net::Destination& target,
                                 const protocol::UserPtr& user, Dispatcher& dispatcher) {
  ctx.Inbound->User = user;
  ctx.Access = Accepted(from, target, user->Email);
  LogInfo(ctx, "tunnelling request to ", target);
  OpenedStream opened{.Policy = policies.ForLevel(user->Level)};
  ctx.BufferPolicy = opened.Policy.Buffer.PerConnection;
  opened.Link = TRY(dispatcher.Dispatch(ctx, target));
  return opened;
}

// The context is const, but the record it points to is written. A missing or invalid target fails
// before the name is set.
Result<net::Destination> BeginOutbound(const Context& ctx, std::string_view name, MessageStart when_missing) {
  if (!ctx.Outbound || !ctx.Outbound->Target.IsValid()) return Fail(when_missing);
  ctx.Outbound->Name = name;
  return ctx.Outbound->Target;
}

Task<Result<ServerConnection>> DialServer(const Context& ctx, protocol::ServerList& servers, Dialer& dialer,
                                          Duration step, net::Network network) {
  // The returned task outlasts this call, so `network`, a local copy, is captured by value. The
  // context, list and dialer are held by reference and must outlive the task.
  return retry::ExponentialBackoff(5, step).On([&, network]() -> Task<Result<ServerConnection>> {
    // Each attempt picks anew, so a server that fails can be followed by another.
    auto server = servers.PickServer();
    if (!server) co_return Fail("no server is available");
    // Copied, so that setting the network does not alter the server's own entry.
    net::Destination destination = server->Destination;
    destination.Network = network;
    auto conn = CO_TRY(co_await dialer.Dial(ctx, destination));
    co_return ServerConnection{std::move(server), std::move(conn)};
  });
}

Task<Result<ServerConnection>> ReachServer(const Context& ctx, const net::Destination& target,
                                           protocol::ServerList& servers, Dialer& dialer, Duration step,
                                           std::optional<net::Network> network) {
  auto dialled = co_await DialServer(ctx, servers, dialer, step, network.value_or(net::Network::TCP));
  if (!dialled) co_return Fail("failed to find an available destination").Base(dialled.error()).AtWarning();
  const std::string server = dialled->Server->Destination.NetAddr();
  if (network) {
    LogInfo(ctx, "tunneling request to ", target, " via ", net::SystemString(*network), ":", server);
  } else {
    LogInfo(ctx, "tunneling request to ", target, " via ", server);
  }
  co_return dialled;
}

Task<Result<>> Described(Task<Result<>> task, MessageStart failure) {
  co_return Wrap(co_await task, failure);
}

}  // namespace duvu::proxy
