// Limits on how long a task may run. Each cancels the task and then waits for it to return; what a cancelled
// task returns is normally the reason, as the cause of its own error.
#pragma once

#include <memory>

#include "duvu/common/async/cancel_scope.h"
#include "duvu/common/async/clock.h"
#include "duvu/common/async/task.h"

namespace duvu {

// The reason is ErrDeadlineExceeded. A task that finishes just as the time runs out keeps its result.
template <class T>
Task<T> WithDeadline(TimePoint deadline, Task<T> task) {
  CancelScope scope(co_await CurrentScope{});
  Timer timer([&scope] { scope.Cancel(ErrDeadlineExceeded); });
  timer.StartAt(deadline);
  co_return co_await task.In(scope);
}

template <class T>
Task<T> WithTimeout(Duration limit, Task<T> task) {
  return WithDeadline(After(limit), std::move(task));
}

// Lets one task stop work that runs under another owner. An empty token never stops anything.
using StopToken = std::shared_ptr<CancelScope>;

// Stops its tokens when it is told to, and at the latest when it is destroyed.
class StopSource {
 public:
  StopSource() = default;
  // Also stops when `parent` does.
  explicit StopSource(const StopToken& parent) : scope_(std::make_shared<CancelScope>(parent.get())) {}
  StopSource(const StopSource&) = delete;
  StopSource& operator=(const StopSource&) = delete;
  ~StopSource() { Stop(); }

  void Stop() { scope_->Cancel(); }
  bool Stopped() const { return scope_->Reason().has_value(); }
  const StopToken& Token() const { return scope_; }

 private:
  StopToken scope_ = std::make_shared<CancelScope>();
};

// Cancels a scope when a token stops, for as long as it lives.
class StopForward final : CancelListener {
 public:
  StopForward(const StopToken& token, CancelScope& to) : to_(to) {
    if (token) token->Listen(*this);
  }

 private:
  void OnCancel(const Error& reason) override { to_.Cancel(reason); }
  CancelScope& to_;
};

// The task is cancelled by the token as well as by whoever awaits it.
template <class T>
Task<T> WithStop(StopToken token, Task<T> task) {
  CancelScope scope(co_await CurrentScope{});
  const StopForward forward(token, scope);
  co_return co_await task.In(scope);
}

// Shields a task from cancellation, for a last word or a clean-up. Give it a time-out of its own, inside.
template <class T>
Task<T> Uncancellable(Task<T> task) {
  CancelScope scope;
  co_return co_await task.In(scope);
}

// `CO_TRY(co_await CheckCancelled{})` fails when the running task is cancelled, without suspending it.
struct CheckCancelled : CurrentScope {
  [[nodiscard]] Result<> await_resume() const {
    if (scope->Reason()) return *scope->Reason();
    return {};
  }
};

}  // namespace duvu
