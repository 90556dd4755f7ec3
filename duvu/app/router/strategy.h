// The ways in which a balancer picks one of its candidate outbounds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/errors/errors.h"

namespace duvu::core {
class Instance;
}

namespace duvu::app::router {

class BalancingRule;

using Tags = std::vector<std::string>;

class BalancingStrategy {
 public:
  virtual ~BalancingStrategy() = default;

  // Those that it now thinks best, or none where it has no such notion.
  virtual std::optional<Tags> GetPrincipleTarget(const Tags& candidates) = 0;
  // Empty when it cannot pick. Unless overridden, one of the principle targets at random.
  virtual std::string PickOutbound(const Tags& candidates);
  // Whether the balancer's fallback tag serves when it cannot.
  virtual bool KeepsFallback() const { return true; }
};

// The strategies that need an observatory look for it in the instance each time.
Result<std::unique_ptr<BalancingStrategy>> NewStrategy(const BalancingRule& rule,
                                                       const core::Instance& instance);

}  // namespace duvu::app::router
