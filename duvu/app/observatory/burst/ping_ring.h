// The last round-trip times of one outbound, each counted until it is too old, and what they add up to.
#pragma once

#include <cstdint>
#include <vector>

#include "duvu/common/async/clock.h"

namespace duvu::app::observatory::burst {

// Stands for a ping that failed.
inline constexpr Duration kFailedPing = Duration::max();

// The times are over the successful samples only.
struct HealthPingStats {
  int64_t All = 0;  // successes and failures
  int64_t Fail = 0;
  Duration Deviation{0};
  Duration Average{0};
  Duration Max{0};
  Duration Min{0};
};

class PingRing {
 public:
  // A sample counts while it is at most `validity` old; the newest `capacity` are kept.
  PingRing(int capacity, Duration validity)
      : slots_(static_cast<size_t>(capacity)), newest_(slots_.size() - 1), validity_(validity) {}

  // A round-trip time, or kFailedPing.
  void Put(Duration value);
  HealthPingStats Get() const;

 private:
  struct Sample {
    TimePoint time;
    Duration value{0};  // none yet
  };

  std::vector<Sample> slots_;
  size_t newest_;
  Duration validity_;
};

}  // namespace duvu::app::observatory::burst
