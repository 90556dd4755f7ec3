// The loop's time and its timers. Tests can move it, so no rule of minutes needs minutes to test.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace duvu {

using namespace std::chrono_literals;
using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

TimePoint Now();
std::chrono::system_clock::time_point WallNow();
int64_t UnixSeconds();

// Now() + delay, but without overflow for huge delays.
TimePoint After(Duration delay);

// Calls a function on the loop when its time has come, unless it is stopped or destroyed first.
class Timer {
 public:
  explicit Timer(std::function<void()> on_expiry) : on_expiry_(std::move(on_expiry)) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { Stop(); }

  // Each replaces an earlier time.
  void StartAt(TimePoint deadline);
  void Start(Duration delay) { StartAt(After(delay)); }
  void Stop();
  bool Running() const { return key_.has_value(); }

 private:
  friend class TimerQueue;
  // Timers with one deadline expire in the order that they were started.
  using Key = std::pair<TimePoint, uint64_t>;
  std::function<void()> on_expiry_;
  std::optional<Key> key_;
};

// For tests, through AdvanceClock: moves both clocks to the next timer and fires it, or to `limit` when no
// timer is due by then. Tells whether one fired.
bool SkipToNextTimer(TimePoint limit);

}  // namespace duvu
