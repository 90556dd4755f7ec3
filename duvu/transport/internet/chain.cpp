/*
 * Dials a destination through another outbound, chosen by its tag, and gives the result as an
 * ordinary connection. DialThroughOutbound makes a pair of links, hands one to the outbound's
 * handler in a task of the instance, and wraps the other. Closing the connection triggers the stop
 * token that the handler's context carries.
 */
#include "duvu/transport/internet/chain.h"

#include "duvu/common/net/cnc/connection.h"
#include "duvu/core/instance.h"
#include "duvu/features/outbound/outbound.h"
#include "duvu/transport/pipe/linger.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::transport::internet {
namespace {

// The parameters are taken by value, so that the coroutine's frame keeps the handler alive until
// Dispatch ends.
Task<> Carry(std::shared_ptr<features::outbound::Handler> handler, Context ctx, Link link) {
  co_await pipe::WithLingeringStop(ctx.Stop, link.Reader, handler->Dispatch(ctx, link));
}

}  // namespace

Result<net::ConnectionPtr> DialThroughOutbound(Context ctx, const net::Destination& destination,
                                               const std::string& tag) {
  core::Instance& instance = core::MustFromContext(ctx);
  const auto* outbounds = instance.GetFeature<features::outbound::Manager>();
  auto handler = outbounds ? outbounds->GetHandler(tag) : nullptr;
  if (!handler) return Fail("failed to get outbound handler with tag: ", tag).AtWarning();
  LogInfo(ctx, "proxying to ", tag, " for dest ", destination);

  auto stop = std::make_unique<StopSource>();
  // Comes before the targets are set, since those are written through ctx.Outbound and must not
  // change the caller's records.
  ctx = session::WithOwnRecords(std::move(ctx));
  ctx.Outbound->OriginalTarget = ctx.Outbound->Target = destination;
  ctx.Stop = stop->Token();
  ctx.TimeoutOnly = false;
  auto [ours, theirs] = pipe::NewLinkPair(pipe::OptionsFromContext(ctx));
  instance.Tasks().Spawn(Carry(std::move(handler), std::move(ctx), std::move(theirs)));
  return cnc::NewConnection({.Output = std::move(ours.Reader),
                             .Input = std::move(ours.Writer),
                             .RemoteAddr = destination,
                             .OnClose = [stop = std::move(stop)] { stop->Stop(); }});
}

}  // namespace duvu::transport::internet
