// The statistics manager of a configuration that has a statistics section.
#pragma once

#include <map>

#include "duvu/features/stats/stats.h"

namespace duvu::app::stats {

// Keeps counters and channels in separate maps, each ordered by name.
class Manager final : public features::stats::Manager {
 public:
  using ChannelPtr = std::shared_ptr<features::stats::Channel>;

  Result<std::shared_ptr<Counter>> RegisterCounter(const std::string& name) override;
  std::shared_ptr<Counter> GetCounter(const std::string& name) const override;
  // Drops only the manager's share: whoever still holds the counter can go on using it. An unknown
  // name does nothing.
  void UnregisterCounter(const std::string& name) override { counters_.erase(name); }
  // The live map, not a copy: unregistering the counter that a walk stands on invalidates its
  // iterator.
  const std::map<std::string, std::shared_ptr<Counter>>& Counters() const { return counters_; }

  Result<ChannelPtr> RegisterChannel(const std::string& name) override;
  ChannelPtr GetChannel(const std::string& name) const override;
  Result<> UnregisterChannel(const std::string& name) override;

  Result<> Close() override;

 private:
  std::map<std::string, std::shared_ptr<Counter>> counters_;
  std::map<std::string, ChannelPtr> channels_;
};

void Register();

}  // namespace duvu::app::stats
