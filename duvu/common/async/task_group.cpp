#include "duvu/common/async/task_group.h"

#include "duvu/common/async/cancel.h"

namespace duvu {

// The outermost coroutine of a spawned task, and its promise. It frees itself when the task returns.
struct TaskGroup::Member : ListHook<Member> {
  struct Coroutine {
    using promise_type = Member;
  };

  static Coroutine Run(TaskGroup&, Task<> task) {
    // A local, so that the task is destroyed before the scope that it waits in.
    Task<> running = std::move(task);
    co_await running;
  }
  // The same for a task with a result. The task is awaited here, rather than through a coroutine that drops
  // or hands on its result, because every frame of a task stays in memory as long as the task waits.
  static Coroutine Run(TaskGroup&, Task<Result<>> task, std::function<void(Result<>)> on_return) {
    Task<Result<>> running = std::move(task);
    Result<> result = co_await running;
    if (on_return) on_return(std::move(result));
  }

  template <class... Rest>
  Member(TaskGroup& owner, Rest&...) : group(&owner), own_scope(owner.parent_) {
    owner.members_.PushBack(*this);
    start.coroutine = Handle();
    start.scope = scope;
    start.Schedule();
  }
  ~Member() { Leave(); }

  void Leave() {
    Unlink();
    if (!group) return;
    TaskGroup& left = *std::exchange(group, nullptr);
    left.member_left_.WakeAll();
    if (left.Empty() && left.until_empty_) std::exchange(left.until_empty_, nullptr)->Schedule();
  }

  std::coroutine_handle<Member> Handle() { return std::coroutine_handle<Member>::from_promise(*this); }
  Coroutine get_return_object() { return {}; }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void return_void() {}
  [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }

  TaskGroup* group;
  CancelScope own_scope;
  CancelScope* const scope = &own_scope;
  Resumption start;
};

void TaskGroup::Spawn(Task<> task) { Member::Run(*this, std::move(task)); }

void TaskGroup::Spawn(Task<Result<>> task, std::function<void(Result<>)> on_return) {
  Member::Run(*this, std::move(task), std::move(on_return));
}

void TaskGroup::Cancel() {
  members_.ForEach([](Member& member) { member.own_scope.Cancel(); });
}

Task<Result<>> TaskGroup::Join() {
  while (!Empty()) CO_TRY(co_await member_left_.Wait());
  co_return {};
}

Task<> TaskGroup::Stop() { return Uncancellable(CancelAndJoin()); }

Task<> TaskGroup::CancelAndJoin() {
  while (!Empty()) {
    // Again each time, because a task may start another on its way out.
    Cancel();
    if (!co_await member_left_.Wait()) co_return;
  }
}

void TaskGroup::Abort() {
  // A dropped task may hold the last reference to this group's owner, so work from a list on the stack.
  IntrusiveList<Member> doomed;
  members_.ForEach([&](Member& member) {
    member.Leave();
    doomed.PushBack(member);
  });
  while (!doomed.Empty()) {
    Member& member = doomed.Front();
    member.Unlink();
    if (member.own_scope.IsActive()) {
      member.own_scope.Cancel();
    } else {
      member.Handle().destroy();
    }
  }
}

}  // namespace duvu
