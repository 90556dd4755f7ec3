/*
 * Keeps time as a number and runs scheduled actions in order of due time when a test moves it
 * forward.
 */
#include "tests/client/support/fake_clock.h"

#include <algorithm>

#include "tests/client/support/event_loop.h"

namespace tarvikvpn::testing {

QDateTime FakeClock::now() const {
  return QDateTime::fromMSecsSinceEpoch(now_.count(), Qt::OffsetFromUTC, 12600);
}

void FakeClock::schedule(Duration delay, std::function<void()> action) {
  due_.emplace(now_ + delay, Scheduled{delay, std::move(action)});
}

void FakeClock::advance(Duration duration) {
  const Duration end = now_ + duration;
  while (!due_.empty() && due_.begin()->first <= end) {
    // Taken out before it runs, since the action may schedule more. An advance by 500 runs a wait
    // of 200 and also the wait of 300 that it starts.
    const auto next = due_.extract(due_.begin());
    now_ = next.key();
    next.mapped().action();
  }
  now_ = end;
}

void FakeClock::endWaitOf(Duration delay) {
  eventually([&] {
    return std::ranges::any_of(due_, [&](const auto& entry) { return entry.second.delay == delay; });
  });
  advance(delay);
}

}  // namespace tarvikvpn::testing
