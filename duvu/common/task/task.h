// Ways to put tasks together. When one of these returns, none of the tasks that it was given runs any more.
#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task.h"

namespace duvu::task {

// Is given the place of a task in the list and its result as the task returns, and gives the result that
// counts.
using Finish = std::function<Result<>(size_t, Result<>)>;

namespace detail {

enum class Until { AllSucceed, OneReturns };
Task<Result<>> RunTogether(std::vector<Task<Result<>>> tasks, Until until, StopToken stop = nullptr,
                           Finish finish = nullptr);

template <class... Tasks>
std::vector<Task<Result<>>> List(Tasks... tasks) {
  std::vector<Task<Result<>>> list;
  list.reserve(sizeof...(tasks));
  (list.push_back(std::move(tasks)), ...);
  return list;
}

}  // namespace detail

// Runs the tasks side by side until all have succeeded. The first failure cancels the rest and is the result.
inline Task<Result<>> Run(std::vector<Task<Result<>>> tasks) {
  return detail::RunTogether(std::move(tasks), detail::Until::AllSucceed);
}

template <std::same_as<Task<Result<>>>... Tasks>
Task<Result<>> Run(Tasks... tasks) {
  return Run(detail::List(std::move(tasks)...));
}

// The same, and the token's stop cancels the tasks too: WithStop(token, Run(...)) without a frame of its own.
template <std::same_as<Task<Result<>>>... Tasks>
Task<Result<>> RunUntilStopped(StopToken stop, Tasks... tasks) {
  return detail::RunTogether(detail::List(std::move(tasks)...), detail::Until::AllSucceed, std::move(stop));
}

// The same, and what each task has left to do after its work is done by `finish`, as the task returns: a task
// that waits long keeps every frame it is awaited through, and this spares it one of its own around its work.
template <std::same_as<Task<Result<>>>... Tasks>
Task<Result<>> RunUntilStopped(StopToken stop, Finish finish, Tasks... tasks) {
  return detail::RunTogether(detail::List(std::move(tasks)...), detail::Until::AllSucceed, std::move(stop),
                             std::move(finish));
}

// The first task to return cancels the rest and gives the result.
template <std::same_as<Task<Result<>>>... Tasks>
Task<Result<>> Race(Tasks... tasks) {
  return detail::RunTogether(detail::List(std::move(tasks)...), detail::Until::OneReturns);
}

// Runs `next` only after `first` has succeeded.
Task<Result<>> OnSuccess(Task<Result<>> first, Task<Result<>> next);

// A task that closes the object: OnSuccess(buf::Copy(reader, writer), Close(writer)).
template <class Closable>
Task<Result<>> Close(Closable& object) {
  object.Close();
  co_return {};
}

}  // namespace duvu::task
