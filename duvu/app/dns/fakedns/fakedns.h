// Fake DNS: addresses from a reserved range handed out for names, and the names told back for them, so that
// a connection to such an address can be routed by name. A pool works between Start and Close; before and
// after, it hands out nothing and knows no name.
#pragma once

#include <memory>
#include <optional>

#include "duvu/common/cache/lru.h"
#include "duvu/features/dns/dns.h"

namespace duvu::app::dns::fakedns {

class FakeDnsPool;

class Holder final : public features::dns::FakeDNSEngine {
 public:
  Holder(std::string ip_pool, int64_t lru_size) : ip_pool_(std::move(ip_pool)), lru_size_(lru_size) {}

  Result<> Start() override;
  Result<> Close() override;

  std::string GetDomainFromFakeDNS(const net::Address& ip) override;
  std::vector<net::Address> GetFakeIPForDomain3(const std::string& domain, bool ipv4, bool ipv6) override;
  bool IsIPInIPPool(const net::Address& ip) const override;

  bool Valid() const { return !ip_pool_.empty() && lru_size_ > 0; }
  net::Address Assign(const std::string& domain);

 private:
  struct Pool {
    Bytes network;
    size_t prefix = 0;
    size_t host_bits = 0;
    cache::Lru<std::string, net::Address> names;
  };

  bool Contains(const net::Address& ip) const;

  std::string ip_pool_;
  int64_t lru_size_;
  std::optional<Pool> pool_;
};

class HolderMulti final : public features::dns::FakeDNSEngine {
 public:
  explicit HolderMulti(std::vector<std::shared_ptr<Holder>> holders) : holders_(std::move(holders)) {}

  Result<> Start() override;
  Result<> Close() override;

  std::string GetDomainFromFakeDNS(const net::Address& ip) override;
  std::vector<net::Address> GetFakeIPForDomain3(const std::string& domain, bool ipv4, bool ipv6) override;
  bool IsIPInIPPool(const net::Address& ip) const override;

 private:
  std::vector<std::shared_ptr<Holder>> holders_;
};

void Register();

}  // namespace duvu::app::dns::fakedns
