// Ends a connection that has gone quiet. Activity is sampled once per time-out rather than timed per buffer,
// so the end comes between one and two time-outs after the last activity.
#pragma once

#include <functional>

#include "duvu/common/async/cancel.h"

namespace duvu::signal {

class ActivityTimer {
 public:
  // The function, if any, is called at most once and may destroy the timer.
  explicit ActivityTimer(Duration timeout, std::function<void()> on_timeout = nullptr);

  void Update() { active_ = true; }
  // Starts over with another time-out; zero expires at once.
  void SetTimeout(Duration timeout);

  // Stops when the timer expires.
  const StopToken& Expiry() const { return expired_.Token(); }
  // The task, cancelled with ErrCanceled when the timer expires.
  template <class T>
  Task<T> CancelAfterInactivity(Task<T> task) {
    return WithStop(expired_.Token(), std::move(task));
  }

 private:
  void Check();
  void Finish();

  Duration timeout_{};
  bool active_ = false;
  std::function<void()> on_timeout_;
  StopSource expired_;
  Timer check_{[this] { Check(); }};
};

}  // namespace duvu::signal
