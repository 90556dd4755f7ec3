/*
 * Exercises the coroutine layer through the order in which tasks run, end and are unwound. Tests
 * spawn tasks into groups, let them run up to their waits with Settle, then release a lock, move
 * the clock or stop the group, and read what the tasks left in locals captured by reference. Such
 * locals must outlive the tasks that use them, so they are declared before the group.
 */
#include "tests/support/async_test.h"

#include <future>

#include "duvu/common/async/channel.h"
#include "duvu/common/async/mutex.h"
#include "duvu/common/async/off_loop.h"

namespace duvu {
namespace {

using namespace test;

// Ends only by being stopped, so the error that comes back tells who stopped it.
Task<Result<>> Forever() { co_return co_await Sleep(Duration::max()); }

CO_TEST(Task, CompletesMillionsOfCallsWithoutGrowingTheStack) {
  const auto one = []() -> Task<int> { co_return 1; };
  int sum = 0;
  for (int i = 0; i < 1'000'000; ++i) sum += co_await one();
  EXPECT_EQ(sum, 1'000'000);
}

CO_TEST(Cancel, IsRememberedBetweenWaits) {
  StopSource stop;
  const auto result = co_await WithStop(
      stop.Token(), Invoke([&]() -> Task<Result<>> {
        stop.Stop();
        EXPECT_FALSE(co_await YieldTurn());
        CO_TRY(co_await Uncancellable(Invoke([]() -> Task<Result<>> { co_return co_await Sleep(1ms); })));
        // The stop made before the shielded sleep is still in force, so this ends with ErrCanceled
        // and not with the deadline.
        co_return co_await WithTimeout(1h, Forever());
      }));
  EXPECT_EQ(result.error(), ErrCanceled);
}

CO_TEST(Cancel, TimeOutEndsOnlyTheInnerTask) {
  EXPECT_EQ((co_await WithTimeout(1ms, Forever())).error(), ErrDeadlineExceeded);
  EXPECT_TRUE(co_await Sleep(1ms));
}

CO_TEST(Clock, FiresTimersInOrderWhenMoved) {
  std::string order;
  TaskGroup group;
  for (const int minutes : {3, 1, 9, 2}) {
    group.Spawn([&order, minutes]() -> Task<> {
      if (co_await Sleep(minutes * 1min)) order += std::to_string(minutes);
    });
  }
  co_await AdvanceClock(5min);
  EXPECT_EQ(order, "123");
}

CO_TEST(TaskGroup, StopLetsTasksReturnAndAbortOnlyUnwindsThem) {
  int returned = 0, unwound = 0;
  const auto task = [&]() -> Task<> {
    Defer count([&] { ++unwound; });
    (void)co_await WithTimeout(1h, Forever());
    ++returned;
  };
  TaskGroup group;
  group.Spawn(task);
  co_await Settle();
  co_await group.Stop();
  group.Spawn(task);
  co_await Settle();
  // Aborted before its first turn, this task never builds its Defer: three are spawned, two are
  // unwound.
  group.Spawn(task);
  group.Abort();
  co_await Settle();
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(unwound, 2);
}

CO_TEST(TaskGroup, MayBeDestroyedByItsOwnTask) {
  bool finished = false;
  auto group = std::make_unique<TaskGroup>();
  group->Spawn(Forever());
  group->Spawn([&]() -> Task<> {
    // The group goes while this task is running; the task carries on to its next wait, which then
    // fails instead of lasting.
    group.reset();
    finished = !co_await Forever();
  });
  auto shared = std::make_shared<TaskGroup>();
  // Once the local reference is reset, the task holds the last one to its own group.
  shared->Spawn([shared]() -> Task<> { co_return; });
  shared.reset();
  co_await Settle();
  EXPECT_TRUE(finished);
}

CO_TEST(Mutex, ServesInOrderAndSkipsThoseWhoGaveUp) {
  Mutex mutex;
  std::string order;
  const auto enter = [&](char name) -> Task<Result<>> {
    const auto lock = CO_TRY(co_await mutex.Lock());
    order += name;
    co_return co_await YieldTurn();
  };
  auto lock = CO_VALUE_OF(co_await mutex.Lock());
  TaskGroup dropped, patient;
  dropped.Spawn(enter('x'));
  patient.Spawn(enter('a'));
  patient.Spawn(enter('b'));
  co_await Settle();
  lock.reset();
  // The lock was let go with 'x' first in line; dropping 'x' before it has run must pass the turn
  // on to 'a'.
  dropped.Abort();
  CO_VALUE_OF(co_await enter('c'));
  EXPECT_EQ(order, "abc");
}

CO_TEST(Channel, DropsOverflowAndDrainsAfterClose) {
  Channel<int> channel(1);
  EXPECT_TRUE(channel.TrySend(1));
  EXPECT_FALSE(channel.TrySend(2));
  channel.Close();
  EXPECT_EQ(co_await channel.Receive(), 1);
  EXPECT_EQ((co_await channel.Receive()).error(), ErrEOF);
}

CO_TEST(OffLoop, HandsBackItsResultOrIsAbandoned) {
  EXPECT_EQ(co_await OffLoop([] { return Result<int>(7); }), 7);

  std::promise<void> release;
  // The job owns its future, so it can go on blocking after the wait for it is given up.
  auto blocked = OffLoop([released = release.get_future()] {
    released.wait();
    return Result<>();
  });
  EXPECT_EQ((co_await WithTimeout(5ms, std::move(blocked))).error(), ErrDeadlineExceeded);
  release.set_value();
}

}  // namespace
}  // namespace duvu
