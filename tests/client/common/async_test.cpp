#include <QScopeGuard>

#include "client/common/state_holder.h"
#include "client/common/stream.h"
#include "tests/client/support/event_loop.h"
#include "tests/client/support/fake_clock.h"

namespace tarvikvpn::testing {
namespace {

using namespace std::chrono_literals;

Task<bool> sleeper(TaskScope& tasks) {
  co_await tasks.sleep(1s);
  co_return true;
}

Task<> caller(Task<bool> awaited, QString& trace) {
  const auto cleanUp = qScopeGuard([&] { trace += "unwound"; });
  co_await awaited;
  trace += "resumed ";
}

TEST(TaskScope, ItsEndUnwindsTheWholeChainWithoutResumingIt) {
  FakeClock clock;
  QString trace;
  {
    TaskScope tasks(clock);
    caller(sleeper(tasks), trace);
    EXPECT_EQ(trace, "");
  }
  clock.advance(1s);
  EXPECT_EQ(trace, "unwound");
}

TEST(TaskScope, AGuardedTaskDoesNotResumeAnOwnerThatIsGone) {
  FakeClock clock;
  TaskScope longLived(clock);
  QString trace;
  caller(TaskScope(clock).guard(sleeper(longLived)), trace);
  clock.advance(1s);
  EXPECT_EQ(trace, "unwound");
}

TEST(Timer, StopsFromItsOwnActionAndWithItsOwner) {
  FakeClock clock;
  int ticks = 0;
  Timer timer(clock);
  timer.startPeriodic(1s, [&] {
    if (++ticks == 3) timer.stop();
  });
  Timer(clock).startOnce(1s, [&] { ticks = 100; });
  clock.advance(10s);
  EXPECT_EQ(ticks, 3);
}

TEST(StateHolder, EveryListenerSeesEveryStateInOrderEvenWhenOneOfThemCausesMore) {
  struct Counter : StateHolder<int> {
    using StateHolder::setState;
  } counter;
  counter.listen(&counter, [&](int, int current) {
    if (current == 1) counter.setState(2);
  });
  QList<std::pair<int, int>> seen;
  counter.listen(&counter, [&](int previous, int current) { seen.append({previous, current}); });
  counter.setState(1);
  counter.setState(2);
  EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(Stream, HoldsEventsUntilItsListenerComes) {
  Stream<int> stream;
  QList<int> seen;
  stream.add(1);
  stream.add(2);
  stream.listen([&](int event) { seen += event; });
  stream.add(3);
  stream.close();
  stream.add(4);
  EXPECT_EQ(seen, (QList{1, 2, 3}));
}

}  // namespace
}  // namespace tarvikvpn::testing
