#include "duvu/app/router/router.h"

#include "duvu/app/router/balancer.h"
#include "duvu/app/router/condition.h"
#include "duvu/app/router/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/features/dns/dns.h"

namespace duvu::app::router {
namespace {

namespace routing = features::routing;

struct Rule {
  Result<std::string> GetTag() const { return Balancer ? Balancer->PickOutbound() : Tag; }

  std::vector<Condition> Conditions;
  std::string Tag;
  router::Balancer* Balancer = nullptr;
};

class Router final : public routing::Router,
                     public routing::BalancerOverrider,
                     public routing::BalancerPrincipleTarget {
 public:
  static Result<std::shared_ptr<Router>> New(const Context& ctx, const Config& config) {
    auto router = std::make_shared<Router>();
    core::Instance& instance = core::MustFromContext(ctx);
    // The rules are built at once, as their records can be large; only the features are waited for.
    TRY(router->BuildRules(config));
    TRY(instance.RequireFeatures<features::dns::Client, features::outbound::Manager>(
        [router, &instance, balancing = config.balancing_rule()](auto& dns, auto& outbounds) -> Result<> {
          router->dns_ = &dns;
          for (const BalancingRule& rule : balancing) {
            router->balancers_[rule.tag()] = TRY(Balancer::New(rule, instance, outbounds));
          }
          return {};
        }));
    return router;
  }

  Task<Result<routing::Route>> PickRoute(routing::Request request) override {
    const bool may_resolve = !request.SkipDNSResolve && !request.TargetDomain.empty();
    const Rule* rule = co_await Match(request, may_resolve && strategy_ == Config::IpOnDemand);
    if (!rule && may_resolve && strategy_ == Config::IpIfNonMatch) rule = co_await Match(request, true);
    // A look-up that was cut short must not send the connection by a later rule.
    CO_TRY(co_await CheckCancelled{});
    if (!rule) co_return ErrNotEnoughInfo;
    std::string tag = CO_TRY(rule->GetTag());
    co_return routing::Route{std::move(request), std::move(tag)};
  }

  Result<Tags> GetPrincipleTarget(const std::string& tag) override {
    return TRY(Find(tag))->GetPrincipleTarget();
  }

  Result<std::string> GetOverrideTarget(const std::string& tag) override {
    return TRY(Find(tag))->OverrideTarget;
  }

  Result<> SetOverrideTarget(const std::string& tag, const std::string& target) override {
    TRY(Find(tag))->OverrideTarget = target;
    return {};
  }

 private:
  Result<> BuildRules(const Config& config) {
    strategy_ = config.domain_strategy();
    for (const BalancingRule& rule : config.balancing_rule()) balancers_.try_emplace(rule.tag());
    GeoIPMatcherContainer ip_lists;
    for (const RoutingRule& record : config.rule()) {
      Rule rule{.Conditions = TRY(BuildCondition(record, ip_lists)), .Tag = record.tag()};
      if (const std::string& tag = record.balancing_tag(); !tag.empty()) {
        if (!balancers_.contains(tag)) return Fail("balancer ", tag, " not found");
        rule.Balancer = &balancers_.at(tag);
      }
      rules_.push_back(std::move(rule));
    }
    return {};
  }

  // With `resolve`, the domain is looked up when a condition first needs its addresses.
  Task<const Rule*> Match(routing::Request& request, bool resolve) const {
    for (const Rule& rule : rules_) {
      bool holds = true;
      for (auto condition = rule.Conditions.begin(); holds && condition != rule.Conditions.end();
           ++condition) {
        if (resolve && condition->ReadsTargetIPs) resolve = !co_await Resolve(request);
        holds = condition->Apply(request);
      }
      if (holds) co_return &rule;
    }
    co_return nullptr;
  }

  // Tells whether it found addresses. After a failure the request keeps those that it came with.
  Task<bool> Resolve(routing::Request& request) const {
    auto ips = co_await dns_->LookupIP(request.TargetDomain, {.IPv4Enable = true, .IPv6Enable = true});
    if (!ips) {
      WriteToLog(Fail("resolve ip for ", request.TargetDomain).Base(ips.error()));
      co_return false;
    }
    request.TargetIPs = std::move(*ips);
    co_return !request.TargetIPs.empty();
  }

  Result<Balancer*> Find(const std::string& tag) {
    const auto found = balancers_.find(tag);
    if (found == balancers_.end()) return Fail("cannot find tag");
    return &found->second;
  }

  Config::DomainStrategy strategy_ = Config::AsIs;
  std::map<std::string, Balancer> balancers_;
  std::vector<Rule> rules_;
  features::dns::Client* dns_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(Router::New); }

}  // namespace duvu::app::router
