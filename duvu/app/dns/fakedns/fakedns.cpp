#include "duvu/app/dns/fakedns/fakedns.h"

#include <bit>
#include <charconv>

#include "duvu/app/dns/fakedns/config.pb.h"
#include "duvu/common/async/clock.h"

namespace duvu::app::dns::fakedns {
namespace {

Bytes BytesOf(const net::Address& ip) {
  const ByteView bytes = ip.IP();
  return Bytes(bytes.begin(), bytes.end());
}

// Adds to a big-endian number of any width, wrapping round.
void Add(Bytes& number, uint64_t addend) {
  for (size_t i = number.size(); i-- > 0 && addend;) {
    const uint64_t sum = number[i] + (addend & 0xFF);
    number[i] = static_cast<uint8_t>(sum);
    addend = (addend >> 8) + (sum >> 8);
  }
}

bool SamePrefix(ByteView a, ByteView b, size_t prefix) {
  if (a.size() != b.size()) return false;
  for (size_t bit = 0; bit < prefix; ++bit) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> bit % 8);
    if ((a[bit / 8] & mask) != (b[bit / 8] & mask)) return false;
  }
  return true;
}

const Error kInvalidSetting{"invalid fakeDNS setting"};

}  // namespace

Result<> Holder::Start() {
  if (!Valid()) return kInvalidSetting;
  const Error bad_range = Fail("Unable to parse CIDR for Fake DNS IP assignment").AtError();
  const size_t slash = ip_pool_.find('/');
  if (slash == ip_pool_.npos) return bad_range.Base(Fail("no prefix length in ", ip_pool_));
  const std::optional<net::Address> ip = net::ParseIP(std::string_view(ip_pool_).substr(0, slash));
  size_t prefix = 0;
  const std::string_view length = std::string_view(ip_pool_).substr(slash + 1);
  const auto parsed = std::from_chars(length.data(), length.data() + length.size(), prefix);
  if (!ip || parsed.ec != std::errc() || parsed.ptr != length.data() + length.size()) {
    return bad_range.Base(Fail("invalid CIDR address: ", ip_pool_));
  }
  Bytes network = BytesOf(*ip);
  const size_t width = network.size() * 8;
  if (prefix > width) return bad_range.Base(Fail("invalid CIDR address: ", ip_pool_));
  for (size_t bit = prefix; bit < width; ++bit) network[bit / 8] &= static_cast<uint8_t>(~(0x80 >> bit % 8));
  const size_t host_bits = width - prefix;
  if (static_cast<size_t>(std::bit_width(static_cast<uint64_t>(lru_size_)) - 1) >= host_bits) {
    return Fail("LRU size is bigger than subnet size").AtError();
  }
  pool_.emplace(
      Pool{std::move(network), prefix, host_bits, cache::Lru<std::string, net::Address>(lru_size_)});
  return {};
}

Result<> Holder::Close() {
  pool_.reset();
  return {};
}

bool Holder::Contains(const net::Address& ip) const {
  return pool_ && ip.IsIP() && SamePrefix(ip.IP(), pool_->network, pool_->prefix);
}

net::Address Holder::Assign(const std::string& domain) {
  if (auto known = pool_->names.Get(domain)) return *known;
  // Starting where the clock points spreads new names over the range.
  uint64_t offset = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
  if (pool_->host_bits < 64) offset %= uint64_t{1} << pool_->host_bits;
  Bytes candidate = pool_->network;
  Add(candidate, offset);
  for (;;) {
    const net::Address address = *net::IPAddress(candidate);
    if (!pool_->names.PeekKeyFromValue(address)) {
      pool_->names.Put(domain, address);
      return address;
    }
    Add(candidate, 1);
    if (!SamePrefix(candidate, pool_->network, pool_->prefix)) candidate = pool_->network;
  }
}

std::vector<net::Address> Holder::GetFakeIPForDomain3(const std::string& domain, bool ipv4, bool ipv6) {
  if (!pool_) return {};
  if (!(pool_->network.size() == 4 ? ipv4 : ipv6)) return {};
  return {Assign(domain)};
}

std::string Holder::GetDomainFromFakeDNS(const net::Address& ip) {
  if (!Contains(ip)) return "";
  if (auto domain = pool_->names.GetKeyFromValue(ip)) return *domain;
  LogInfo("A fake ip request to ", ip, ", however there is no matching domain name in fake DNS");
  return "";
}

bool Holder::IsIPInIPPool(const net::Address& ip) const { return Contains(ip); }

Result<> HolderMulti::Start() {
  for (const auto& holder : holders_) {
    if (!holder->Valid()) return kInvalidSetting;
    TRY(Wrap(holder->Start(), "Cannot start all fake dns pools"));
  }
  return {};
}

Result<> HolderMulti::Close() {
  for (const auto& holder : holders_) (void)holder->Close();
  return {};
}

std::string HolderMulti::GetDomainFromFakeDNS(const net::Address& ip) {
  for (const auto& holder : holders_) {
    if (std::string domain = holder->GetDomainFromFakeDNS(ip); !domain.empty()) return domain;
  }
  return "";
}

std::vector<net::Address> HolderMulti::GetFakeIPForDomain3(const std::string& domain, bool ipv4, bool ipv6) {
  std::vector<net::Address> ips;
  for (const auto& holder : holders_) {
    for (net::Address& ip : holder->GetFakeIPForDomain3(domain, ipv4, ipv6)) ips.push_back(std::move(ip));
  }
  return ips;
}

bool HolderMulti::IsIPInIPPool(const net::Address& ip) const {
  return std::ranges::any_of(holders_, [&](const auto& holder) { return holder->IsIPInIPPool(ip); });
}

void Register() {
  RegisterConfig<FakeDnsPool>(
      [](const Context&, const FakeDnsPool& config) -> Result<std::shared_ptr<Holder>> {
        return std::make_shared<Holder>(config.ip_pool(), config.lrusize());
      });
  RegisterConfig<FakeDnsPoolMulti>(
      [](const Context&, const FakeDnsPoolMulti& config) -> Result<std::shared_ptr<HolderMulti>> {
        std::vector<std::shared_ptr<Holder>> holders;
        for (const FakeDnsPool& pool : config.pools()) {
          holders.push_back(std::make_shared<Holder>(pool.ip_pool(), pool.lrusize()));
        }
        return std::make_shared<HolderMulti>(std::move(holders));
      });
}

}  // namespace duvu::app::dns::fakedns
