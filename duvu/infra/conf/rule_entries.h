// The entries that stand for domains and addresses, in routing rules and in the DNS section.
#pragma once

#include "duvu/infra/conf/geodata.h"

namespace duvu::infra::conf {

using GeoIPList = google::protobuf::RepeatedPtrField<app::router::GeoIP>;

// "geosite:", "ext:" and "ext-domain:" name a list in a data file; "regexp:", "domain:", "full:", "keyword:"
// and "dotless:" give one pattern; anything else is a keyword.
Result<DomainList> ParseDomainRule(std::string_view entry);

// "geoip:", "ext:" and "ext-ip:" each give a list from a data file, reversed by a "!" before its code. All
// other entries are addresses or ranges, and together make one last list.
Result<GeoIPList> ToCidrList(const std::vector<std::string>& entries);

// "10.0.0.0/8", or an address alone.
Result<app::router::CIDR> ParseIP(std::string_view text);

struct ExternalList {
  std::string_view file;
  std::string_view code;
};

// Takes an entry such as "ext:file:code" apart.
Result<ExternalList> SplitExternal(std::string_view entry);

}  // namespace duvu::infra::conf
