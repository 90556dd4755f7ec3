#include "duvu/app/router/geoip_matcher.h"

#include <algorithm>

#include "duvu/app/router/geo.pb.h"

namespace duvu::app::router {
namespace {

template <class Number>
Number ToNumber(ByteView ip) {
  Number number = 0;
  for (const uint8_t byte : ip) number = number << 8 | byte;
  return number;
}

template <class Number>
void AddBlock(std::vector<std::pair<Number, Number>>& ranges, ByteView ip, uint32_t prefix) {
  const Number host_bits = prefix == 8 * sizeof(Number) ? 0 : ~Number{0} >> prefix;
  const auto address = ToNumber<Number>(ip);
  ranges.emplace_back(address & ~host_bits, address | host_bits);
}

template <class Range>
void Freeze(std::vector<Range>& ranges) {
  std::ranges::sort(ranges);
  std::vector<Range> merged;
  for (const Range& range : ranges) {
    if (merged.empty() || range.first > merged.back().second) {
      merged.push_back(range);
    } else {
      merged.back().second = std::max(merged.back().second, range.second);
    }
  }
  merged.shrink_to_fit();
  ranges = std::move(merged);
}

template <class Number>
bool Contains(const std::vector<std::pair<Number, Number>>& ranges, ByteView ip) {
  const auto address = ToNumber<Number>(ip);
  const auto found = std::ranges::lower_bound(ranges, address, {}, &std::pair<Number, Number>::second);
  return found != ranges.end() && found->first <= address;
}

}  // namespace

Result<GeoIPMatcher> GeoIPMatcher::New(const GeoIP& list) {
  GeoIPMatcher matcher;
  matcher.reverse_match_ = list.reverse_match();
  for (const CIDR& cidr : list.cidr()) {
    const ByteView ip = AsBytes(cidr.ip());
    if ((ip.size() != 4 && ip.size() != 16) || cidr.prefix() > 8 * ip.size()) {
      return Fail("invalid CIDR: ", ip, "/", cidr.prefix());
    }
    if (ip.size() == 4) {
      AddBlock(matcher.ip4_, ip, cidr.prefix());
    } else if (const net::Address mapped = *net::IPAddress(ip); mapped.IsIPv4() && cidr.prefix() >= 96) {
      AddBlock(matcher.ip4_, mapped.IP(), cidr.prefix() - 96);
    } else {
      AddBlock(matcher.ip6_, ip, cidr.prefix());
    }
  }
  Freeze(matcher.ip4_);
  Freeze(matcher.ip6_);
  return matcher;
}

bool GeoIPMatcher::Match(const net::Address& ip) const {
  return (ip.IsIPv4() ? Contains(ip4_, ip.IP()) : Contains(ip6_, ip.IP())) != reverse_match_;
}

Result<std::shared_ptr<const GeoIPMatcher>> GeoIPMatcherContainer::Add(const GeoIP& list) {
  const std::pair key(list.country_code(), list.reverse_match());
  if (const auto found = named_.find(key); found != named_.end()) return found->second;
  auto matcher = std::make_shared<const GeoIPMatcher>(TRY(GeoIPMatcher::New(list)));
  if (!list.country_code().empty()) named_.emplace(key, matcher);
  return matcher;
}

}  // namespace duvu::app::router
