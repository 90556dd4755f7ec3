// Reads lists of address ranges and of domains from the routing data files in the asset directory. Nothing is
// cached: each look-up reads its file again, and decodes only the one list that it wants.
#pragma once

#include "duvu/app/router/geo.pb.h"
#include "duvu/common/errors/errors.h"

namespace duvu::infra::conf {

using CIDRList = google::protobuf::RepeatedPtrField<app::router::CIDR>;
using DomainList = google::protobuf::RepeatedPtrField<app::router::Domain>;

inline constexpr std::string_view kGeoIPFile = "geoip.dat";
inline constexpr std::string_view kGeoSiteFile = "geosite.dat";

// Codes are stored in upper case, and `code` must be too.
Result<CIDRList> LoadIP(std::string_view file, std::string_view code);

// "cn@ads@mobile" gives the domains of the list CN that carry both attributes.
Result<DomainList> LoadGeositeWithAttr(std::string_view file, std::string_view code_and_attributes);

}  // namespace duvu::infra::conf
