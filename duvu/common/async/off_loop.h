// Runs blocking work on another thread: `CO_TRY(co_await OffLoop([path] { return ReadFile(path); }))`.
// A cancelled caller abandons the work instead of waiting for it, so the function owns all that it touches.
#pragma once

#include <atomic>
#include <functional>

#include "duvu/common/async/defer.h"
#include "duvu/common/async/one_shot.h"

namespace duvu {
namespace detail {

void RunOnWorker(std::move_only_function<void()> job);

}  // namespace detail

// The function returns a Result.
template <class Function, class Outcome = std::invoke_result_t<Function&>>
Task<Outcome> OffLoop(Function function) {
  OneShot<Outcome> outcome;
  auto wanted = std::make_shared<std::atomic<bool>>(true);
  Defer abandon([&] { *wanted = false; });
  detail::RunOnWorker([function = std::move(function), outcome, wanted]() mutable {
    Outcome value = *wanted ? function() : Outcome(ErrCanceled);
    // The OneShot goes along, so that it is only ever destroyed on the loop.
    Post([outcome = std::move(outcome), value = std::move(value)]() mutable {
      outcome.Set(std::move(value));
    });
  });
  co_return CO_TRY(co_await outcome.Take());
}

}  // namespace duvu
