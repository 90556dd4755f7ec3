// Tests an address against a list of IP ranges, with a binary search.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "duvu/common/errors/errors.h"
#include "duvu/common/net/address.h"

namespace duvu::app::router {

class GeoIP;

class GeoIPMatcher {
 public:
  static Result<GeoIPMatcher> New(const GeoIP& list);

  // The address is an IP address.
  bool Match(const net::Address& ip) const;

 private:
  // Inclusive, sorted and disjoint.
  template <class Number>
  using Ranges = std::vector<std::pair<Number, Number>>;

  Ranges<uint32_t> ip4_;
  Ranges<unsigned __int128> ip6_;
  bool reverse_match_ = false;
};

// Builds a named list once for all the rules that use it. It lives no longer than one configuration's build,
// because the data files may have changed by the next.
class GeoIPMatcherContainer {
 public:
  Result<std::shared_ptr<const GeoIPMatcher>> Add(const GeoIP& list);

 private:
  std::map<std::pair<std::string, bool>, std::shared_ptr<const GeoIPMatcher>> named_;
};

}  // namespace duvu::app::router
