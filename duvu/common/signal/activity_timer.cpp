#include "duvu/common/signal/activity_timer.h"

namespace duvu::signal {

ActivityTimer::ActivityTimer(Duration timeout, std::function<void()> on_timeout)
    : on_timeout_(std::move(on_timeout)) {
  SetTimeout(timeout);
}

void ActivityTimer::SetTimeout(Duration timeout) {
  if (timeout <= Duration::zero()) return Finish();
  timeout_ = timeout;
  active_ = false;
  check_.Start(timeout_);
}

void ActivityTimer::Check() {
  if (!std::exchange(active_, false)) return Finish();
  check_.Start(timeout_);
}

void ActivityTimer::Finish() {
  check_.Stop();
  expired_.Stop();
  if (const auto on_timeout = std::exchange(on_timeout_, nullptr)) on_timeout();
}

}  // namespace duvu::signal
