// A clock that moves only when the test says so. Its zone is UTC+03:30.
#pragma once

#include <map>

#include "client/common/clock.h"

namespace tarvikvpn::testing {

class FakeClock final : public Clock {
 public:
  QDateTime now() const override;
  void schedule(Duration delay, std::function<void()> action) override;

  // Runs what falls due, each at its own time.
  void advance(Duration duration);
  // Runs the event loop until something waits for exactly `delay`, then advances by that.
  void endWaitOf(Duration delay);

 private:
  struct Scheduled {
    Duration delay;
    std::function<void()> action;
  };

  Duration now_{1'700'000'000'000};
  std::multimap<Duration, Scheduled> due_;
};

}  // namespace tarvikvpn::testing
