// Chooses the outbounds whose round-trip times vary least, each weighted by a cost that follows from its tag.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "duvu/app/observatory/config.pb.h"
#include "duvu/app/router/config.pb.h"

namespace duvu::app::router {

using core::app::observatory::OutboundStatus;

class LeastLoadSelector {
 public:
  explicit LeastLoadSelector(StrategyLeastLoadConfig settings) : settings_(std::move(settings)) {}

  // The tags of the chosen ones, the best first; perhaps none.
  std::vector<std::string> Select(std::span<const OutboundStatus> alive);

 private:
  struct Node;
  Node ToNode(const OutboundStatus& status);
  size_t CountToKeep(std::span<const Node> sorted) const;
  double Weight(const std::string& tag);

  StrategyLeastLoadConfig settings_;
  std::map<std::string, double> weights_;
};

}  // namespace duvu::app::router
