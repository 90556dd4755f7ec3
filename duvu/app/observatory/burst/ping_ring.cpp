#include "duvu/app/observatory/burst/ping_ring.h"

#include <cmath>

namespace duvu::app::observatory::burst {

void PingRing::Put(Duration value) {
  newest_ = (newest_ + 1) % slots_.size();
  slots_[newest_] = {Now(), value};
}

HealthPingStats PingRing::Get() const {
  HealthPingStats stats{.Min = Duration::max()};
  std::vector<Duration> successes;
  Duration sum{0};
  const TimePoint now = Now();
  for (const Sample& sample : slots_) {
    if (sample.value == Duration::zero() || now - sample.time > validity_) continue;
    if (sample.value == kFailedPing) {
      ++stats.Fail;
      continue;
    }
    successes.push_back(sample.value);
    sum += sample.value;
    stats.Max = std::max(stats.Max, sample.value);
    stats.Min = std::min(stats.Min, sample.value);
  }
  const auto count = static_cast<int64_t>(successes.size());
  stats.All = stats.Fail + count;
  if (count == 0) {
    stats.Min = Duration::zero();
    return stats;
  }
  stats.Average = sum / count;
  if (count == 1) {
    stats.Deviation = stats.Average / 2;
    return stats;
  }
  double squares = 0;
  for (const Duration success : successes) {
    const auto difference = static_cast<double>((success - stats.Average).count());
    squares += difference * difference;
  }
  stats.Deviation = Duration(static_cast<int64_t>(std::sqrt(squares / static_cast<double>(count))));
  return stats;
}

}  // namespace duvu::app::observatory::burst
