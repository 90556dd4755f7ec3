#include "duvu/app/dispatcher/override.h"

#include <algorithm>

#include "duvu/app/dispatcher/sniffer.h"
#include "duvu/common/text/strings.h"

namespace duvu::app::dispatcher {
namespace {

constexpr std::string_view kFakeDns = "fakedns";
constexpr std::string_view kFakeDnsAndOthers = "fakedns+others";

struct Findings {
  // Whether the target is an address of the fake DNS pool, and the name that it stands for, if still known.
  bool fake = false;
  std::string fake_domain;
  SniffResult content;
};

// Empty when the target stays.
std::string ChooseDomain(const session::SniffingRequest& request, const Findings& found) {
  const auto& names = request.OverrideDestinationForProtocol;
  const auto overrides = [&](std::string_view protocol) {
    return std::ranges::any_of(names, [&](const std::string& name) { return protocol.starts_with(name); });
  };
  const bool with_others = std::ranges::count(names, kFakeDnsAndOthers) > 0;

  std::string domain;
  if (!found.fake_domain.empty() && (with_others || overrides(kFakeDns))) {
    domain = found.fake_domain;
  } else if (overrides(found.content.protocol) || (found.fake && with_others)) {
    domain = found.content.domain;
  }
  return std::ranges::count(request.ExcludeForDomain, ToLower(domain)) > 0 ? "" : domain;
}

}  // namespace

Task<> SniffAndOverride(const Context& ctx, transport::Link& link, features::dns::FakeDNSEngine* fake_dns) {
  const session::SniffingRequest& request = ctx.Content->SniffingRequest;
  net::Destination target = ctx.Outbound->Target;

  Findings found;
  found.fake = fake_dns && target.Address.IsIP() && fake_dns->IsIPInIPPool(target.Address);
  if (found.fake) found.fake_domain = fake_dns->GetDomainFromFakeDNS(target.Address);
  if (!found.fake_domain.empty()) ctx.Content->Protocol = kFakeDns;
  if (!request.MetadataOnly) {
    if (Result<SniffResult> sniffed = co_await Sniff(link, target.Network)) {
      found.content = std::move(*sniffed);
      ctx.Content->Protocol = found.content.protocol;
    } else {
      LogDebug(ctx, "nothing sniffed: ", sniffed.error());
    }
  }

  const std::string domain = ChooseDomain(request, found);
  if (domain.empty()) co_return;
  LogInfo(ctx, "sniffed domain: ", domain);
  target.Address = net::ParseAddress(domain);
  // A fake address leads nowhere, so it cannot stay the one that is dialled.
  (request.RouteOnly && !found.fake ? ctx.Outbound->RouteTarget : ctx.Outbound->Target) = std::move(target);
}

}  // namespace duvu::app::dispatcher
