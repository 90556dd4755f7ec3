#include "duvu/app/router/least_load.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "duvu/common/log/log.h"
#include "duvu/common/strmatcher/regex.h"

namespace duvu::app::router {
namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr double kDefaultWeight = 1;

std::string_view GetMatch(std::string_view tag, const StrategyWeight& cost) {
  if (!cost.regexp()) return tag.contains(cost.match()) ? cost.match() : std::string_view();
  const auto regex = strmatcher::Regex::Compile(cost.match());
  if (regex) return regex->Find(tag);
  LogError("invalid regexp: ", cost.match(), "err: ", regex.error());
  return {};
}

// The first number in the text.
double WeightWrittenIn(std::string_view text) {
  const std::string_view number = Must(strmatcher::Regex::Compile(R"(\d+(\.\d+)?)")).Find(text);
  double weight = kDefaultWeight;
  if (number.empty()) return weight;
  const std::errc failure = std::from_chars(number.data(), number.data() + number.size(), weight).ec;
  if (failure != std::errc())
    LogError("unexpected error from ParseFloat: ", Error(std::make_error_code(failure)));
  return weight;
}

double FindWeight(std::string_view tag, const StrategyLeastLoadConfig& settings) {
  for (const StrategyWeight& cost : settings.costs()) {
    const std::string_view matched = GetMatch(tag, cost);
    if (!matched.empty()) return cost.value() > 0 ? cost.value() : WeightWrittenIn(matched);
  }
  return kDefaultWeight;
}

}  // namespace

// Times are in nanoseconds.
struct LeastLoadSelector::Node {
  auto Rank() const { return std::tuple(RTTDeviationCost, RTTAverage, CountFail, -CountAll, Tag); }

  std::string_view Tag;
  int64_t CountAll;
  int64_t CountFail;
  int64_t RTTAverage;
  double RTTDeviationCost;
};

std::vector<std::string> LeastLoadSelector::Select(std::span<const OutboundStatus> alive) {
  std::vector<Node> nodes;
  for (const OutboundStatus& status : alive) {
    if (settings_.maxrtt() == 0 || status.delay() < settings_.maxrtt() / kNanosecondsPerMillisecond) {
      nodes.push_back(ToNode(status));
    }
  }
  if (nodes.empty()) {
    LogInfo("least load: no qualified outbound");
    return {};
  }
  std::ranges::sort(nodes, {}, &Node::Rank);

  std::vector<std::string> tags;
  for (const Node& node : std::span(nodes).first(CountToKeep(nodes))) tags.emplace_back(node.Tag);
  return tags;
}

LeastLoadSelector::Node LeastLoadSelector::ToNode(const OutboundStatus& status) {
  const std::string& tag = status.outbound_tag();
  const auto cost = [&](int64_t deviation) {
    return std::trunc(static_cast<double>(deviation) * std::sqrt(Weight(tag)));
  };
  if (status.has_health_ping()) {
    const auto& ping = status.health_ping();
    return {tag, ping.all(), ping.fail(), ping.average(), cost(ping.deviation())};
  }
  const int64_t delay = status.delay() * kNanosecondsPerMillisecond;
  return {tag, 1, 1, delay, cost(delay)};
}

size_t LeastLoadSelector::CountToKeep(std::span<const Node> sorted) const {
  const size_t expected = std::max(settings_.expected(), 0);
  if (expected > sorted.size()) return sorted.size();
  const size_t wanted = std::max<size_t>(expected, 1);
  if (settings_.baselines().empty()) return wanted;

  size_t count = 0;
  for (const int64_t baseline : settings_.baselines()) {
    while (count < sorted.size() && sorted[count].RTTDeviationCost < static_cast<double>(baseline)) ++count;
    if (count >= wanted) {
      LogDebug("applied baseline: ", std::chrono::nanoseconds(baseline));
      break;
    }
  }
  return std::max(count, expected);
}

double LeastLoadSelector::Weight(const std::string& tag) {
  const auto [cached, added] = weights_.try_emplace(tag);
  if (added) cached->second = FindWeight(tag, settings_);
  return cached->second;
}

}  // namespace duvu::app::router
