// Repeats an operation that fails:
//
//   auto conn = CO_TRY(co_await retry::ExponentialBackoff(5, 100ms).On([&] { return dialer.Dial(ctx, server);
//   }));
#pragma once

#include <vector>

#include "duvu/common/async/wait.h"

namespace duvu::retry {

inline const Error ErrRetryFailed = Fail("all retry attempts failed");

struct Strategy {
  // The operation returns a Task of a Result. A pause follows every failure, also the last.
  template <class Operation>
  std::invoke_result_t<Operation&> On(this Strategy self, Operation operation) {
    std::vector<std::string> failures;
    for (int attempt = 0; attempt < self.attempts; ++attempt) {
      auto result = co_await operation();
      if (result) co_return result;
      std::string text = result.error().String();
      if (failures.empty() || failures.back() != text) failures.push_back(std::move(text));
      CO_TRY(co_await Sleep(self.first_delay + attempt * self.step));
    }
    co_return Fail("", failures).Base(ErrRetryFailed);
  }

  int attempts;
  Duration first_delay;
  Duration step;
};

inline Strategy Timed(int attempts, Duration delay) { return {attempts, delay, 0s}; }

// Despite the name the pauses grow evenly: 0, delay, 2 * delay and so on.
inline Strategy ExponentialBackoff(int attempts, Duration delay) { return {attempts, 0s, delay}; }

}  // namespace duvu::retry
