// The owner of tasks that run side by side. No task outlives its group: destroying the group drops them where
// they stand, so declare it last among the members that its tasks use.
#pragma once

#include <concepts>

#include "duvu/common/async/wait.h"

namespace duvu {

class TaskGroup {
 public:
  // With a parent, cancelling that scope cancels the group's tasks too.
  explicit TaskGroup(CancelScope* parent = nullptr) : parent_(parent) {}
  ~TaskGroup() { Abort(); }

  // The task starts once the caller has suspended.
  void Spawn(Task<> task);
  // For a task that reports its own failures, and returns one only to leave early.
  void Spawn(Task<Result<>> task);
  template <std::invocable Lambda>
  void Spawn(Lambda lambda) {
    Spawn(Invoke(std::move(lambda)));
  }

  // Makes the waits of the present tasks fail, so that they return soon.
  void Cancel();
  // Waits until no task is left.
  Task<Result<>> Join();
  // Cancels the tasks and waits for them, whether or not the caller is cancelled.
  Task<> Stop();
  // Drops the tasks at once: their destructors run, the rest of their code does not. A task that calls this
  // on its own group is cancelled instead. The group can be used again.
  void Abort();

  bool Empty() const { return members_.Empty(); }

 private:
  struct Member;
  Task<> CancelAndJoin();

  CancelScope* parent_;
  IntrusiveList<Member> members_;
  WaitQueue member_left_;
};

// Runs the event loop until the task is done. For main() and for tests.
template <class T>
T BlockOn(Task<T> task) {
  bool done = false;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  TaskGroup group;
  group.Spawn([&]() -> Task<> {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      result.emplace(co_await task);
    }
    done = true;
  });
  RunLoopUntil(done);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace duvu
