// Durations as the engine's options give them and as its log shows them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "duvu/common/async/clock.h"
#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// An option's number of seconds. More than a century is cut to that, so that no sum overflows.
inline Duration Seconds(int64_t count) {
  return std::chrono::seconds(std::min<int64_t>(count, 3'200'000'000));
}

class Stopwatch {
 public:
  int64_t Milliseconds() const { return (Now() - start_) / 1ms; }
  double Seconds() const { return (Now() - start_) / 1.0s; }

 private:
  TimePoint start_ = Now();
};

}  // namespace ostrel
