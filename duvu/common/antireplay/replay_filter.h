// A replay filter that forgets by time: a value is remembered for at least one interval.
#pragma once

#include <optional>

#include "duvu/common/antireplay/cuckoo_filter.h"
#include "duvu/common/antireplay/filter.h"

namespace duvu::antireplay {

class ReplayFilter final : public GeneralizedReplayFilter {
 public:
  explicit ReplayFilter(int64_t interval_seconds) : interval_(interval_seconds) {}

  bool Check(ByteView value) override;
  // The same at a given Unix time.
  bool CheckAt(ByteView value, int64_t now);
  int64_t Interval() const override { return interval_; }

 private:
  // Values enter both pools, which are cleared in turn.
  CuckooFilter pool_a_;
  CuckooFilter pool_b_;
  bool pool_swap_ = false;
  std::optional<int64_t> last_swap_;
  int64_t interval_;
};

}  // namespace duvu::antireplay
