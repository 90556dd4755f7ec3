#include "tests/support/async_test.h"

namespace duvu::test {

Task<> Settle() {
  for (int i = 0; i < 100; ++i) (void)co_await YieldTurn();
}

Task<> AdvanceClock(Duration by) {
  co_await Settle();
  const TimePoint target = After(by);
  while (SkipToNextTimer(target)) co_await Settle();
}

Task<bool> Eventually(std::function<bool()> condition) {
  const auto limit = std::chrono::steady_clock::now() + 30s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit || !co_await Sleep(2ms)) co_return false;
  }
  co_return true;
}

}  // namespace duvu::test
