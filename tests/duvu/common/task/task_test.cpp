#include "duvu/common/task/task.h"

#include "duvu/common/retry/retry.h"
#include "duvu/common/signal/activity_timer.h"
#include "duvu/common/signal/pubsub.h"
#include "duvu/common/task/periodic.h"
#include "tests/support/async_test.h"

namespace duvu {
namespace {

using namespace test;

Task<Result<>> Give(Result<> result) { co_return result; }

CO_TEST(Run, HasEndedItsOtherTasksWhenItReturns) {
  int ended = 0;
  const auto blocked = [&]() -> Task<Result<>> {
    const Result<> slept = co_await Sleep(1h);
    ++ended;
    co_return slept;
  };
  const Error failure("failure");
  EXPECT_EQ((co_await task::Run(blocked(), Give({}), Give(failure))).error(), failure);
  EXPECT_TRUE(co_await task::Race(blocked(), Give({})));
  EXPECT_EQ((co_await WithTimeout(1ms, task::Run(blocked(), blocked()))).error(), ErrDeadlineExceeded);
  EXPECT_EQ(ended, 4);
}

CO_TEST(Periodic, RunsAtOnceAndStopsAtAFailure) {
  int runs = 0;
  task::Periodic periodic(1min, [&] { return ++runs == 3 ? Result<>(Error("enough")) : Result<>(); });
  CO_VALUE_OF(periodic.Start());
  CO_VALUE_OF(periodic.Start());
  EXPECT_EQ(runs, 1);
  co_await AdvanceClock(1h);
  EXPECT_EQ(runs, 3);
}

CO_TEST(ActivityTimer, ExpiresBetweenOneAndTwoTimeOutsAfterTheLastActivity) {
  int expiries = 0;
  signal::ActivityTimer timer(10min, [&] { ++expiries; });
  co_await AdvanceClock(1min);
  timer.Update();
  co_await AdvanceClock(18min);
  EXPECT_EQ(expiries, 0);
  co_await AdvanceClock(2min);
  timer.SetTimeout(0s);
  EXPECT_EQ(expiries, 1);
}

CO_TEST(Retry, ListsRepeatedFailuresOnceAndEndsWhenCancelled) {
  int calls = 0;
  const auto fail = [&] { return Give(Error(++calls < 3 ? "a" : "b")); };
  EXPECT_EQ(ErrorText(co_await retry::ExponentialBackoff(5, 1us).On(fail)),
            "common/retry: [a b] > common/retry: all retry attempts failed");
  EXPECT_EQ((co_await WithTimeout(1ms, retry::Timed(5, 1h).On(fail))).error(), ErrDeadlineExceeded);
  EXPECT_EQ(calls, 6);
}

CO_TEST(PubSub, KeepsSixteenMessagesForEachLivingSubscriber) {
  signal::pubsub::Service<int> service;
  const auto subscriber = service.Subscribe("topic");
  service.Subscribe("topic").reset();
  for (int i = 0; i < 20; ++i) service.Publish("topic", i);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(co_await subscriber->Wait(), i);
  EXPECT_FALSE(co_await WithTimeout(1ms, subscriber->Wait()));
}

}  // namespace
}  // namespace duvu
