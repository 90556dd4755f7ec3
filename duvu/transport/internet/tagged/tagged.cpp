#include "duvu/transport/internet/tagged/tagged.h"

#include "duvu/core/instance.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::transport::internet::tagged {

Result<net::ConnectionPtr> DialTaggedOutbound(Context ctx, const net::Destination& destination,
                                              std::string tag) {
  if (!ctx.Instance) return Fail("Instance context variable is not in context, dial denied. ");
  ctx = session::WithOwnRecords(std::move(ctx));
  session::SetForcedOutboundTag(ctx, std::move(tag));
  ctx.Content->SkipDNSResolve = true;
  // Only a missing dispatcher gets this wrapper; what dispatching says is returned as it is.
  if (!ctx.Instance->GetFeature<features::routing::Dispatcher>()) {
    return Wrap(ctx.Instance->Dial(ctx, destination), "Required Feature dispatcher not resolved");
  }
  return ctx.Instance->Dial(ctx, destination);
}

}  // namespace duvu::transport::internet::tagged
