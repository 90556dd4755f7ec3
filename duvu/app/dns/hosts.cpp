/*
 * Turns the configured host rules into matchers with answers, and looks names up in them. New adds
 * a matcher to matchers_ and its answer to ips_ in step, so that the id of a match is the index of
 * its answer. Lookup joins the answers of the rules that match, follows a lone replacement name
 * through the table again, and otherwise filters by family. One rule that cannot be used makes New
 * fail as a whole.
 */
#include "duvu/app/dns/hosts.h"

#include "duvu/app/dns/config.pb.h"
#include "duvu/features/feature.h"

namespace duvu::app::dns {

Result<strmatcher::Matcher> ToStrMatcher(DomainMatchingType type, const std::string& domain) {
  strmatcher::Type kind;
  switch (type) {
    case Full:
      kind = strmatcher::Type::Full;
      break;
    case Subdomain:
      kind = strmatcher::Type::Domain;
      break;
    case Keyword:
      kind = strmatcher::Type::Substr;
      break;
    case Regex:
      kind = strmatcher::Type::Regex;
      break;
    default:
      return Fail("unknown mapping type", static_cast<int>(type)).AtWarning();
  }
  return Wrap(strmatcher::Matcher::New(kind, domain), "failed to create str matcher");
}

Result<StaticHosts> StaticHosts::New(const Config& config) {
  StaticHosts hosts;
  if (!config.hosts().empty()) {
    features::PrintDeprecatedFeatureWarning("simple host mapping");
    for (const auto& [domain, value] : config.hosts()) {
      // The simple map takes addresses only; a name, or no value at all, is refused.
      if (value.has_domain() || !value.has_ip()) {
        return Fail("invalid domain address in static hosts: ", value.domain()).AtWarning();
      }
      const std::optional<net::Address> ip = net::IPAddress(AsBytes(value.ip()));
      if (!ip) return Fail("invalid IP address in static hosts: ", value.ip().size(), " bytes").AtWarning();
      hosts.matchers_.Add(TRY(strmatcher::Matcher::New(strmatcher::Type::Full, domain)));
      hosts.ips_.push_back({*ip});
    }
  }
  for (const Config::HostMapping& mapping : config.static_hosts()) {
    strmatcher::Matcher matcher =
        TRY(Wrap(ToStrMatcher(mapping.type(), mapping.domain()), "failed to create domain matcher"));
    std::vector<net::Address> answer;
    // A proxied domain wins: addresses configured beside it are not read.
    if (!mapping.proxied_domain().empty()) {
      answer.push_back(net::DomainAddress(mapping.proxied_domain()));
    } else if (mapping.ip().empty()) {
      return Fail("neither IP address nor proxied domain specified for domain: ", mapping.domain())
          .AtWarning();
    } else {
      for (const std::string& bytes : mapping.ip()) {
        const std::optional<net::Address> ip =
            bytes.size() == 4 || bytes.size() == 16 ? net::IPAddress(AsBytes(bytes)) : std::nullopt;
        if (!ip) return Fail("invalid IP address in static hosts: ", bytes.size(), " bytes").AtWarning();
        answer.push_back(*ip);
      }
    }
    hosts.matchers_.Add(std::move(matcher));
    hosts.ips_.push_back(std::move(answer));
  }
  return hosts;
}

std::optional<std::vector<net::Address>> StaticHosts::Lookup(std::string_view domain, IPOption option,
                                                             int depth) const {
  std::vector<net::Address> joined;
  for (const uint32_t id : matchers_.Match(domain))
    joined.insert(joined.end(), ips_[id].begin(), ips_[id].end());
  if (joined.empty()) return std::nullopt;
  // Depth 5 allows six lookups in all. With a replaced by b and b by a, the sixth looks up b at
  // depth 0 and returns its answer, the name a, instead of going round for ever.
  if (joined.size() == 1 && joined[0].IsDomain()) {
    const std::string& next = joined[0].Domain();
    LogDebug("found replaced domain: ", domain, " -> ", next, ". Try to unwrap it");
    if (depth > 0) {
      if (auto unwrapped = Lookup(next, option, depth - 1)) return unwrapped;
    }
    return joined;
  }
  // A name among several answers is not followed but dropped. The list can end up empty, as when
  // the rule has one IPv4 address and only IPv6 is wanted; it is still returned, which tells the
  // caller that the table knows the name.
  std::erase_if(joined, [&](const net::Address& ip) {
    return ip.IsDomain() || !(ip.IsIPv4() ? option.IPv4Enable : option.IPv6Enable);
  });
  return joined;
}

}  // namespace duvu::app::dns
