// Whether the core resolves a name itself before it dials, and to which address families.
#pragma once

#include <optional>

#include "duvu/common/session/session.h"
#include "duvu/features/dns/dns.h"

namespace duvu::transport::internet {

class ResolveStrategy {
 public:
  // From the number of a DomainStrategy, which socket settings and the direct outbound share.
  static Result<ResolveStrategy> FromNumber(int number);

  bool HasStrategy() const { return mode_ != Mode::AsIs; }
  bool ForceIP() const { return mode_ == Mode::Force; }

  // One of the domain's addresses at random, or none. With a local address, only of that one's family.
  Task<std::optional<net::Address>> ResolveIP(const Context& ctx, features::dns::Client& dns,
                                              std::string domain, std::optional<net::Address> local) const;

  // The destination to dial. A name that has no address stays a name, unless an address is forced.
  Task<Result<net::Destination>> Apply(const Context& ctx, features::dns::Client& dns,
                                       net::Destination destination, std::optional<net::Address> local) const;

 private:
  enum class Mode { AsIs, Use, Force };
  struct Families {
    bool ipv4 = false;
    bool ipv6 = false;
  };

  Mode mode_ = Mode::AsIs;
  Families preferred_{true, true};
  Families fallback_;
};

}  // namespace duvu::transport::internet
