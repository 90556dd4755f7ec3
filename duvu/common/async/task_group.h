// The owner of tasks that run side by side. No task outlives its group: destroying the group drops them where
// they stand, so declare it last among the members that its tasks use.
#pragma once

#include <concepts>
#include <functional>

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
  void Spawn(Task<Result<>> task) { Spawn(std::move(task), nullptr); }
  // The function is given the task's result as it returns. Keep its captures to a pointer, which
  // std::function stores without allocating.
  void Spawn(Task<Result<>> task, std::function<void(Result<>)> on_return);
  template <std::invocable Lambda>
  void Spawn(Lambda lambda) {
    Spawn(Invoke(std::move(lambda)));
  }

  // Makes the waits of the present tasks fail, so that they return soon.
  void Cancel();
  // Waits until no task is left.
  Task<Result<>> Join();

  // Awaiting it waits until no task is left, however the waiting task is cancelled: a cancellation reaches
  // the tasks through the group's parent, and ends them. One task waits at a time. Unlike Join, it adds no
  // frame to the waiting task, which matters for a group that lives as long as a connection.
  class [[nodiscard]] UntilEmpty final : private Resumption {
   public:
    explicit UntilEmpty(TaskGroup& group) : group_(group) {}
    UntilEmpty(const UntilEmpty&) = delete;
    ~UntilEmpty() {
      if (group_.until_empty_ == this) group_.until_empty_ = nullptr;
    }

    bool await_ready() const noexcept { return group_.Empty(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
      coroutine = self;
      scope = self.promise().scope;
      group_.until_empty_ = this;
    }
    void await_resume() const noexcept {}

   private:
    friend class TaskGroup;
    TaskGroup& group_;
  };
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
  UntilEmpty* until_empty_ = nullptr;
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
