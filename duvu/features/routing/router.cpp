#include "duvu/features/routing/router.h"

#include "duvu/common/protocol/user.h"

namespace duvu::features::routing {

Request RequestFromContext(const Context& ctx) {
  Request request;
  if (const auto& inbound = ctx.Inbound) {
    request.InboundTag = inbound->Tag;
    if (inbound->User) request.User = inbound->User->Email;
    if (const net::Destination& source = inbound->Source; source.IsValid()) {
      if (source.Address.IsIP()) request.SourceIPs = {source.Address};
      request.SourcePort = source.Port;
    }
  }
  if (const auto& outbound = ctx.Outbound; outbound && outbound->Target.IsValid()) {
    const net::Destination& target = outbound->Target;
    request.Network = target.Network;
    request.TargetPort = target.Port;
    if (target.Address.IsIP()) request.TargetIPs = {target.Address};
    const net::Address& named =
        outbound->RouteTarget.Address.IsDomain() ? outbound->RouteTarget.Address : target.Address;
    if (named.IsDomain()) request.TargetDomain = named.Domain();
  }
  if (const auto& content = ctx.Content) {
    request.Protocol = content->Protocol;
    request.Attributes = content->Attributes;
    request.SkipDNSResolve = content->SkipDNSResolve;
  }
  return request;
}

}  // namespace duvu::features::routing
