/*
 * Accepts a value only when both pools take it, and clears one pool when an interval has run out.
 */
#include "duvu/common/antireplay/replay_filter.h"

#include "duvu/common/async/clock.h"

namespace duvu::antireplay {

bool ReplayFilter::Check(ByteView value) { return CheckAt(value, UnixSeconds()); }

bool ReplayFilter::CheckAt(ByteView value, int64_t now) {
  if (!last_swap_) last_swap_ = now;
  // With an interval of 100 begun at 0, a value from 90 outlives the clearing of pool_b_ at 100,
  // because pool_a_ keeps it until 200.
  if (now - *last_swap_ >= interval_) {
    (pool_swap_ ? pool_a_ : pool_b_).Clear();
    pool_swap_ = !pool_swap_;
    last_swap_ = now;
  }
  return pool_a_.InsertUnique(value) && pool_b_.InsertUnique(value);
}

}  // namespace duvu::antireplay
