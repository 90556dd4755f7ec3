#include "duvu/common/task/task.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task_group.h"

namespace duvu::task {
namespace detail {
namespace {

struct Together {
  void Returned(size_t index, Result<> result) {
    if (*finish) result = (*finish)(index, std::move(result));
    if (outcome || (result && until == Until::AllSucceed)) return;
    outcome.emplace(std::move(result));
    group->Cancel();
  }

  const Until until;
  // The parameter of the frame, rather than a copy beside it.
  const Finish* finish;
  TaskGroup* group = nullptr;
  std::optional<Result<>> outcome;
};

}  // namespace

Task<Result<>> RunTogether(std::vector<Task<Result<>>> tasks, Until until, StopToken stop, Finish finish) {
  Together together{.until = until, .finish = &finish};
  CancelScope scope(co_await CurrentScope{});
  const StopForward forward(stop, scope);
  TaskGroup group(&scope);
  together.group = &group;
  for (size_t index = 0; index < tasks.size(); ++index) {
    // Two words, which the function holds without allocating.
    group.Spawn(std::move(tasks[index]),
                [state = &together, index](Result<> result) { state->Returned(index, std::move(result)); });
  }
  // The group holds them now: the list would only keep its storage while they run.
  std::vector<Task<Result<>>>().swap(tasks);
  // The caller's cancellation reaches the tasks through the group, and comes back as their failure.
  while (!group.Empty()) co_await TaskGroup::UntilEmpty(group);
  co_return together.outcome.value_or(Result<>());
}

}  // namespace detail

Task<Result<>> OnSuccess(Task<Result<>> first, Task<Result<>> next) {
  CO_TRY(co_await first);
  co_return co_await next;
}

}  // namespace duvu::task
