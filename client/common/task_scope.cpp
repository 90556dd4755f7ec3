/*
 * Suspends coroutines until a waker is called, and unwinds them when their scope is cancelled. The
 * scope's list and the waiting coroutine own a Wait, while its waker holds it weakly and so does
 * nothing once it is gone. sleep() and Gate both build on until().
 */
#include "client/common/task_scope.h"

#include <coroutine>
#include <utility>

namespace tarvikvpn {

struct TaskScope::Wait {
  std::coroutine_handle<> waiter;
  bool over = false;

  bool await_ready() const noexcept { return over; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { waiter = handle; }
  void await_resume() const noexcept {}

  void end() {
    // The exchange lets a Wait resume its coroutine only once. If `arm` calls the waker at once,
    // there is no waiter yet, and await_ready() then skips the suspension.
    if (!std::exchange(over, true) && waiter) waiter.resume();
  }
};

Task<> TaskScope::until(std::function<void(Waker)> arm) {
  if (*cancelled_) throw Cancelled{};
  const auto wait = std::make_shared<Wait>();
  const auto entry = waits_.insert(waits_.end(), wait);
  arm([weak = std::weak_ptr(wait)] {
    if (const auto alive = weak.lock()) alive->end();
  });
  co_await *wait;
  waits_.erase(entry);
  if (*cancelled_) throw Cancelled{};
}

Task<> TaskScope::sleep(Duration duration) {
  return until([this, duration](Waker wake) { clock_.schedule(duration, std::move(wake)); });
}

void TaskScope::cancel() {
  *cancelled_ = true;
  // The flag is set first, so that each resumed wait throws. The loop walks a copy because those
  // waits erase themselves from the list.
  for (const auto& wait : std::list(waits_)) wait->end();
}

void Gate::open() {
  open_ = true;
  for (const auto& wake : std::exchange(waiting_, {})) wake();
}

Task<> Gate::pass() {
  // The gate may have been shut again before this coroutine resumes, so it checks anew.
  while (!open_)
    co_await tasks_.until([this](TaskScope::Waker wake) { waiting_.push_back(std::move(wake)); });
}

}  // namespace tarvikvpn
