#include "duvu/common/task/task.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task_group.h"

namespace duvu::task {
namespace detail {
namespace {

Task<> RunOne(Task<Result<>> task, Until until, std::optional<Result<>>& outcome, TaskGroup& group) {
  Result<> result = co_await task;
  if (outcome || (result && until == Until::AllSucceed)) co_return;
  outcome.emplace(std::move(result));
  group.Cancel();
}

}  // namespace

Task<Result<>> RunTogether(std::vector<Task<Result<>>> tasks, Until until) {
  std::optional<Result<>> outcome;
  TaskGroup group(co_await CurrentScope{});
  for (auto& task : tasks) group.Spawn(RunOne(std::move(task), until, outcome, group));
  // The caller's cancellation reaches the tasks through the group, and comes back as their failure.
  CO_TRY(co_await Uncancellable(group.Join()));
  co_return outcome.value_or(Result<>());
}

}  // namespace detail

Task<Result<>> OnSuccess(Task<Result<>> first, Task<Result<>> next) {
  CO_TRY(co_await first);
  co_return co_await next;
}

}  // namespace duvu::task
