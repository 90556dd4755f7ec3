// Coroutines that end with their owner.
//
// A Task starts at once and runs on when nobody keeps it. Whatever suspends one goes through a TaskScope.
// Cancelling the scope unwinds every coroutine that waits in it, and all that await those, with an exception
// that nobody catches: no code after a co_await runs any more. Coroutine parameters go by value.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "client/common/clock.h"

namespace tarvikvpn {

template <class T = void>
using Task = QCoro::Task<T>;

class TaskScope {
 public:
  // Ends one wait. Calling it again, or after the scope is gone, does nothing.
  using Waker = std::function<void()>;

  explicit TaskScope(Clock& clock) : clock_(clock) {}
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope() { cancel(); }

  Clock& clock() const { return clock_; }

  // Hands a waker to `arm`, and waits until it is called.
  Task<> until(std::function<void(Waker)> arm);
  Task<> sleep(Duration duration);

  // Awaits a task of an owner that outlives this scope.
  template <class T>
  Task<T> guard(Task<T> task) {
    const auto cancelled = cancelled_;
    T result = co_await task;
    if (*cancelled) throw Cancelled{};
    co_return result;
  }
  Task<> guard(Task<> task) {
    const auto cancelled = cancelled_;
    co_await task;
    if (*cancelled) throw Cancelled{};
  }

  // Ends all waits, and every later one at once.
  void cancel();

 private:
  struct Cancelled {};
  struct Wait;

  Clock& clock_;
  std::list<std::shared_ptr<Wait>> waits_;
  std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

// Holds coroutines back while it is shut. It starts open.
class Gate {
 public:
  explicit Gate(TaskScope& tasks) : tasks_(tasks) {}

  bool isOpen() const { return open_; }
  void shut() { open_ = false; }
  void open();
  Task<> pass();

 private:
  TaskScope& tasks_;
  bool open_ = true;
  std::vector<TaskScope::Waker> waiting_;
};

}  // namespace tarvikvpn
