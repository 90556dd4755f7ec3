/*
 * Keeps running timers in one map ordered by deadline and wakes for the earliest. A Timer holds
 * its key into that map, which StartAt sets and Stop clears. Skipped time is added to both clocks,
 * so they move together.
 */
#include "duvu/common/async/clock.h"

#include <atomic>
#include <map>

#include <boost/asio/steady_timer.hpp>

#include "duvu/common/async/asio.h"

namespace duvu {
namespace {

std::atomic<Duration> skipped{};

}  // namespace

// All timers share one system timer, which is set again only when it would ring too late.
class TimerQueue {
 public:
  static TimerQueue& Get() {
    static auto* queue = new TimerQueue;
    return *queue;
  }

  void Add(Timer& timer, TimePoint deadline) {
    timer.key_ = {deadline, ++started_};
    timers_.emplace(*timer.key_, &timer);
    // A removed timer leaves the alarm as it was: it then rings early, fires nothing and is set
    // anew.
    if (deadline < alarm_at_) SetAlarm();
  }

  void Remove(Timer& timer) { timers_.erase(*std::exchange(timer.key_, std::nullopt)); }

  bool SkipToNext(TimePoint limit) {
    const TimePoint target = std::min(limit, Earliest());
    // An overdue timer must not turn the clocks back.
    skipped = skipped.load() + std::max(target - Now(), Duration::zero());
    const bool fired = FireOne(limit);
    SetAlarm();
    return fired;
  }

 private:
  TimePoint Earliest() const { return timers_.empty() ? TimePoint::max() : timers_.begin()->first.first; }

  bool FireOne(TimePoint now) {
    if (Earliest() > now) return false;
    Timer& timer = *timers_.begin()->second;
    Remove(timer);
    // A copy, because the function may destroy its own timer.
    const auto on_expiry = timer.on_expiry_;
    on_expiry();
    return true;
  }

  void SetAlarm() {
    alarm_at_ = Earliest();
    if (timers_.empty()) return;
    // A deadline 30 hours off rings first after 24, finds nothing due and is set again for the
    // other 6.
    alarm_.expires_after(std::min<Duration>(alarm_at_ - Now(), 24h));
    alarm_.async_wait([this](boost::system::error_code replaced) {
      if (replaced) return;
      // One reading of the time serves the whole round, so a timer that restarts itself for later
      // cannot hold the loop here.
      for (const TimePoint now = Now(); FireOne(now);) {
      }
      SetAlarm();
    });
  }

  std::map<Timer::Key, Timer*> timers_;
  uint64_t started_ = 0;
  boost::asio::steady_timer alarm_{IoContext()};
  TimePoint alarm_at_ = TimePoint::max();
};

TimePoint Now() { return std::chrono::steady_clock::now() + skipped.load(); }

std::chrono::system_clock::time_point WallNow() { return std::chrono::system_clock::now() + skipped.load(); }

int64_t UnixSeconds() { return WallNow().time_since_epoch() / 1s; }

TimePoint After(Duration delay) {
  const TimePoint now = Now();
  // A negative delay counts as none, and a huge one ends at TimePoint::max().
  return now + std::clamp(delay, Duration::zero(), TimePoint::max() - now);
}

void Timer::StartAt(TimePoint deadline) {
  Stop();
  TimerQueue::Get().Add(*this, deadline);
}

void Timer::Stop() {
  if (key_) TimerQueue::Get().Remove(*this);
}

bool SkipToNextTimer(TimePoint limit) { return TimerQueue::Get().SkipToNext(limit); }

}  // namespace duvu
