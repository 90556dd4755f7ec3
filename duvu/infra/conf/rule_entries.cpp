#include "duvu/infra/conf/rule_entries.h"

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/net/address.h"
#include "duvu/infra/conf/names.h"

namespace duvu::infra::conf {
namespace {

using app::router::DomainMatch;
using app::router::GeoIP;

DomainList OneDomain(DomainMatch::Type type, std::string_view value) {
  DomainList list;
  app::router::Domain* domain = list.Add();
  domain->set_type(type);
  domain->set_value(std::string(value));
  return list;
}

Result<DomainList> Dotless(std::string_view part) {
  if (part.contains('.')) return Fail("substr in dotless rule should not contain a dot: ", part);
  return OneDomain(DomainMatch::Regex, part.empty() ? "^[^.]*$" : Concat("^[^.]*", part, "[^.]*$"));
}

Result<GeoIP> LoadCountry(std::string_view code) {
  GeoIP list;
  list.set_reverse_match(CutPrefix(code, "!"));
  if (code.empty()) return Fail("empty country name in rule");
  list.set_country_code(ToUpper(code));
  *list.mutable_cidr() = TRY(Wrap(LoadIP(kGeoIPFile, list.country_code()), "failed to load GeoIP: ", code));
  return list;
}

Result<GeoIP> LoadExternalIPs(std::string_view entry) {
  auto [file, code] = TRY(SplitExternal(entry));
  if (file.empty() || code.empty()) return Fail("empty filename or empty country in rule");
  GeoIP list;
  list.set_reverse_match(CutPrefix(code, "!"));
  list.set_country_code(ToUpper(Concat(file, '_', code)));
  *list.mutable_cidr() = TRY(Wrap(LoadIP(file, ToUpper(code)), "failed to load IPs: ", code, " from ", file));
  return list;
}

}  // namespace

Result<ExternalList> SplitExternal(std::string_view entry) {
  const std::vector<std::string_view> parts = Split(entry, ':');
  if (parts.size() != 3) return Fail("invalid external resource: ", entry);
  return ExternalList{parts[1], parts[2]};
}

Result<DomainList> ParseDomainRule(std::string_view entry) {
  if (CutPrefix(entry, "geosite:"))
    return Wrap(LoadGeositeWithAttr(kGeoSiteFile, entry), "failed to load geosite: ", ToUpper(entry));
  if (entry.starts_with("ext:") || entry.starts_with("ext-domain:")) {
    const auto [file, code] = TRY(SplitExternal(entry));
    return Wrap(LoadGeositeWithAttr(file, code), "failed to load external sites: ", code, " from ", file);
  }
  if (CutPrefix(entry, "regexp:")) return OneDomain(DomainMatch::Regex, entry);
  if (CutPrefix(entry, "domain:")) return OneDomain(DomainMatch::Domain, entry);
  if (CutPrefix(entry, "full:")) return OneDomain(DomainMatch::Full, entry);
  if (CutPrefix(entry, "dotless:")) return Dotless(entry);
  CutPrefix(entry, "keyword:");
  return OneDomain(DomainMatch::Plain, entry);
}

Result<GeoIPList> ToCidrList(const std::vector<std::string>& entries) {
  GeoIPList lists;
  GeoIP literal;
  for (std::string_view entry : entries) {
    if (CutPrefix(entry, "geoip:")) {
      lists.Add(TRY(LoadCountry(entry)));
    } else if (entry.starts_with("ext:") || entry.starts_with("ext-ip:")) {
      lists.Add(TRY(LoadExternalIPs(entry)));
    } else {
      *literal.add_cidr() = TRY(Wrap(ParseIP(entry), "invalid IP: ", entry));
    }
  }
  if (literal.cidr_size() > 0) lists.Add(std::move(literal));
  return lists;
}

Result<app::router::CIDR> ParseIP(std::string_view text) {
  const size_t slash = text.find('/');
  const net::Address address = net::ParseAddress(text.substr(0, slash));
  if (address.IsDomain()) return Fail("unsupported address for router: ", text);

  const std::string_view mask = slash == text.npos ? "" : text.substr(slash + 1);
  const auto bits = static_cast<uint32_t>(address.IP().size() * 8);
  const std::optional<uint32_t> prefix = mask.empty() ? bits : ParseInteger<uint32_t>(mask);
  if (!prefix) return Fail("invalid network mask for router: ", mask).Base(Fail("not a number"));
  if (*prefix > bits) return Fail("invalid network mask for router: ", *prefix);

  app::router::CIDR range;
  range.set_ip(std::string(AsText(address.IP())));
  range.set_prefix(*prefix);
  return range;
}

}  // namespace duvu::infra::conf
