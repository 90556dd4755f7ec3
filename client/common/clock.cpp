/*
 * Puts one-shot actions on Qt's event loop and builds a restartable timer from them. Each start
 * makes a new Run, and arm() schedules a callback that holds it only weakly. Stopping, restarting
 * or destroying the timer drops the Run, so callbacks scheduled for it find nothing and return.
 */
#include "client/common/clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace tarvikvpn {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

void SystemClock::schedule(Duration delay, std::function<void()> action) {
  constexpr Duration kLongest{std::numeric_limits<int>::max()};
  QTimer::singleShot(std::min(delay, kLongest), Qt::PreciseTimer, &timers_, std::move(action));
}

struct Timer::Run {
  Duration delay;
  bool periodic;
  std::function<void()> action;
};

void Timer::startOnce(Duration delay, std::function<void()> action) {
  run_ = std::make_shared<Run>(Run{delay, false, std::move(action)});
  arm();
}

void Timer::startPeriodic(Duration period, std::function<void()> action) {
  run_ = std::make_shared<Run>(Run{period, true, std::move(action)});
  arm();
}

void Timer::arm() {
  clock_.schedule(run_->delay, [this, scheduled = std::weak_ptr(run_)] {
    const auto run = scheduled.lock();
    if (!run) return;
    // Rearming or stopping comes before the action, so that a stop or restart made by the action
    // stands. The local `run` keeps the action alive meanwhile.
    if (run->periodic) {
      arm();
    } else {
      stop();
    }
    run->action();
  });
}

}  // namespace tarvikvpn
