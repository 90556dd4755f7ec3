// How the core resolves names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "duvu/common/async/task.h"
#include "duvu/common/net/address.h"
#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"

namespace duvu::features::dns {

// A look-up found no address of the wanted families.
inline const Error ErrDNSEmptyResponse{"empty response"};

// A server's response code as an error, and the code at the root of an error, or 0.
Error RCodeError(uint16_t code);
uint16_t RCodeFromError(const Error& error);

struct IPOption {
  bool IPv4Enable = false;
  bool IPv6Enable = false;
  bool FakeEnable = false;

  bool operator==(const IPOption&) const = default;
};

class Client : public Feature {
 public:
  virtual Task<Result<std::vector<net::Address>>> LookupIP(std::string domain, IPOption option) = 0;
};

// Offered by a client that has static hosts.
class HostsLookup : public virtual Object {
 public:
  virtual std::optional<net::Address> LookupHosts(std::string_view domain) const = 0;
};

// Offered by a client whose own options can be changed while it runs: the families that it ever asks for, and
// a fake-address flag that it only keeps, since each caller says whether it wants fake answers. Nothing in
// the core changes them.
class IPOptionSettings : public virtual Object {
 public:
  virtual IPOption GetIPOption() const = 0;
  virtual void SetQueryOption(bool ipv4, bool ipv6) = 0;
  virtual void SetFakeDNSOption(bool fake) = 0;
};

// Offered by a client whose own queries may come back to the core, so that they are not answered by it again.
class OwnLinkVerifier : public virtual Object {
 public:
  virtual bool IsOwnLink(const Context& ctx) const = 0;
};

// Hands out addresses that stand for names.
class FakeDNSEngine : public Feature {
 public:
  // Empty for an address that stands for none.
  virtual std::string GetDomainFromFakeDNS(const net::Address& ip) = 0;
  virtual std::vector<net::Address> GetFakeIPForDomain3(const std::string& domain, bool ipv4, bool ipv6) = 0;
  virtual bool IsIPInIPPool(const net::Address& ip) const = 0;

  std::vector<net::Address> GetFakeIPForDomain(const std::string& domain) {
    return GetFakeIPForDomain3(domain, true, true);
  }
};

}  // namespace duvu::features::dns
