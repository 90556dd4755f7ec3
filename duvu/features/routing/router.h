// Chooses the outbound for a connection.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "duvu/common/session/session.h"
#include "duvu/features/feature.h"

namespace duvu::features::routing {

// What a rule can look at.
struct Request {
  std::string InboundTag;
  net::Network Network = net::Network::Unknown;
  std::vector<net::Address> SourceIPs;
  net::Port SourcePort = 0;
  // The router fills these in when it resolves the domain.
  std::vector<net::Address> TargetIPs;
  std::string TargetDomain;
  net::Port TargetPort = 0;
  // As sniffed.
  std::string Protocol;
  // The user's e-mail.
  std::string User;
  std::map<std::string, std::string, std::less<>> Attributes;
  bool SkipDNSResolve = false;
};

// The answer, together with the request as the rules saw it.
struct Route : Request {
  std::string OutboundTag;
  std::vector<std::string> OutboundGroupTags;
};

Request RequestFromContext(const Context& ctx);

class Router : public Feature {
 public:
  // Fails with ErrNotEnoughInfo when no rule applies.
  virtual Task<Result<Route>> PickRoute(Request request) = 0;
};

// Serves a configuration without a routing section.
class DefaultRouter final : public Router {
 public:
  Task<Result<Route>> PickRoute(Request) override { co_return ErrNotEnoughInfo; }
};

// What a router with balancers offers to the management service.
class BalancerPrincipleTarget : public virtual Object {
 public:
  virtual Result<std::vector<std::string>> GetPrincipleTarget(const std::string& tag) = 0;
};

class BalancerOverrider : public virtual Object {
 public:
  virtual Result<std::string> GetOverrideTarget(const std::string& tag) = 0;
  virtual Result<> SetOverrideTarget(const std::string& tag, const std::string& target) = 0;
};

}  // namespace duvu::features::routing
