// One configured name server with what belongs to it: the subnet that it announces, whether it serves as a
// fallback, the names of its domain rules and the addresses that its answers must lie in.
#pragma once

#include <functional>
#include <memory>

#include "duvu/app/dns/server.h"
#include "duvu/app/router/geoip_matcher.h"
#include "duvu/common/strmatcher/matcher.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::app::dns {

class NameServer;

class Client {
 public:
  // Takes each domain rule's matcher and the index of its name in Domains().
  using RuleCallback = std::function<void(strmatcher::Matcher matcher, uint16_t rule)>;

  // The configuration's own rule list is lengthened for a local server.
  static Result<std::unique_ptr<Client>> New(NameServer config, Bytes client_ip,
                                             features::routing::Dispatcher& dispatcher,
                                             router::GeoIPMatcherContainer& container,
                                             const RuleCallback& add_rule);
  // A server of the deprecated plain list: no rules, no expected addresses.
  static Result<std::unique_ptr<Client>> NewSimple(const net::Destination& address, Bytes client_ip,
                                                   features::routing::Dispatcher& dispatcher);
  static std::unique_ptr<Client> NewLocal();

  std::string Name() const { return server_->Name(); }
  bool SkipFallback() const { return skip_fallback_; }
  const std::vector<std::string>& Domains() const { return domains_; }
  void Close() { server_->Close(); }

  // Within 4 s.
  Task<Result<IPs>> QueryIP(Context ctx, std::string domain, IPOption option, bool disable_cache);

 private:
  Result<IPs> MatchExpectedIPs(const std::string& domain, IPs ips) const;

  std::unique_ptr<Server> server_;
  Bytes client_ip_;
  bool skip_fallback_ = false;
  std::vector<std::string> domains_;
  std::vector<std::shared_ptr<const router::GeoIPMatcher>> expect_ips_;
};

}  // namespace duvu::app::dns
