// A value that is given once and that tasks can wait for. Copies share it, so a callback can keep one after
// the waiter has given up.
#pragma once

#include <memory>
#include <optional>

#include "duvu/common/async/wait.h"

namespace duvu {

template <class T>
class OneShot {
 public:
  // Only the first value counts.
  void Set(T value) const {
    if (!state_->value) state_->value.emplace(std::move(value));
    state_->waiters.WakeAll();
  }

  bool IsSet() const { return state_->value.has_value(); }

  // A copy of the value, for any number of waiters.
  Task<Result<T>> Wait() const { return WaitOn<const T&>(state_); }
  // The value itself, for the only waiter.
  Task<Result<T>> Take() const { return WaitOn<T&&>(state_); }

 private:
  struct State {
    std::optional<T> value;
    WaitQueue waiters;
  };

  template <class Reference>
  static Task<Result<T>> WaitOn(std::shared_ptr<State> state) {
    while (!state->value) CO_TRY(co_await state->waiters.Wait());
    co_return Result<T>(std::in_place, static_cast<Reference>(*state->value));
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace duvu
