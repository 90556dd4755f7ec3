// The one way in which a task waits. Every wait fails, with the reason, as soon as its task is cancelled, and
// also when that happened earlier. A woken task runs later, so it checks its condition again:
//
//   while (items_.empty()) CO_TRY(co_await changed_.Wait());
#pragma once

#include <memory>

#include "duvu/common/async/cancel_scope.h"
#include "duvu/common/async/clock.h"
#include "duvu/common/async/loop.h"
#include "duvu/common/async/task.h"

namespace duvu {

// What the functions below return. Awaiting it gives a Result<>.
class [[nodiscard]] Waiter final : private Resumption, private CancelListener {
 public:
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> self) {
    Begin(self, self.promise().scope);
  }
  [[nodiscard]] Result<> await_resume() { return std::move(outcome_); }

 private:
  friend class WaitQueue;
  friend Waiter SleepUntil(TimePoint);
  friend Waiter YieldTurn();

  Waiter(IntrusiveList<Resumption>* queue, std::optional<TimePoint> deadline)
      : queue_(queue), deadline_(deadline) {}
  void Begin(std::coroutine_handle<> self, CancelScope* cancel_scope);
  void Finish(Result<> outcome);
  void OnCancel(const Error& reason) override { Finish(reason); }

  IntrusiveList<Resumption>* queue_;
  std::optional<TimePoint> deadline_;
  // Apart, because most waits have no deadline and a suspended task keeps its waiter in its frame.
  std::unique_ptr<Timer> timer_;
  Result<> outcome_;
};

// Tasks that wait for something to change. Those still waiting when it is destroyed fail with ErrCanceled.
class WaitQueue {
 public:
  ~WaitQueue();

  Waiter Wait() { return {&waiters_, std::nullopt}; }
  // Fails with ErrDeadlineExceeded when nobody wakes it in time.
  Waiter WaitUntil(TimePoint deadline) { return {&waiters_, deadline}; }

  void WakeAll();
  bool Empty() const { return waiters_.Empty(); }

 private:
  IntrusiveList<Resumption> waiters_;
};

inline Waiter SleepUntil(TimePoint deadline) { return {nullptr, deadline}; }
inline Waiter Sleep(Duration delay) { return SleepUntil(After(delay)); }

// Lets the other tasks run. A loop that may never have to wait calls it now and then.
inline Waiter YieldTurn() { return {nullptr, std::nullopt}; }

}  // namespace duvu
