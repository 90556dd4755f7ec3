#include "duvu/common/async/loop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "duvu/common/async/asio.h"
#include "duvu/common/async/cancel_scope.h"
#include "duvu/common/bytespool/bytespool.h"

namespace duvu {
namespace {

// How many tasks run before the loop looks at its sockets and timers again.
constexpr int kResumptionsPerTurn = 64;
// How often the loop lets go of the buffers that lay unused in the pool, while it keeps any: those a burst
// left go within two of these once it is over.
constexpr auto kReleasePeriod = std::chrono::seconds(1);

struct Loop {
  boost::asio::io_context io{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_running{io.get_executor()};
  IntrusiveList<Resumption> ready;
  bool turn_posted = false;
  boost::asio::steady_timer releasing{io};
  bool release_due = false;
};

// Never destroyed: abandoned work on other threads may still post to it while the process exits.
Loop& TheLoop() {
  static auto* loop = new Loop;
  return *loop;
}

// Runs while the pool keeps buffers, and not at all while it keeps none: a loop that waits costs nothing.
void ReleaseLater(Loop& loop) {
  loop.release_due = true;
  loop.releasing.expires_after(kReleasePeriod);
  loop.releasing.async_wait([&loop](const boost::system::error_code&) {
    const bytespool::Released released = bytespool::ReleaseUnused();
    // The heap's free memory is handed back once the pool is empty, when a burst is over, not during one.
    if (released.some && released.all) bytespool::ReleaseFreeHeap();
    if (!released.all) return ReleaseLater(loop);
    loop.release_due = false;
  });
}

void PostTurn(Loop& loop) {
  if (std::exchange(loop.turn_posted, true)) return;
  boost::asio::post(loop.io, [&loop] {
    for (int i = 0; i < kResumptionsPerTurn && !loop.ready.Empty(); ++i) {
      Resumption& next = loop.ready.Front();
      next.Unlink();
      next.scope->Activate();
      next.coroutine.resume();
    }
    CancelScope::Deactivate();
    loop.turn_posted = false;
    if (!loop.release_due && bytespool::KeepsAny()) ReleaseLater(loop);
    if (!loop.ready.Empty()) PostTurn(loop);
  });
}

}  // namespace

boost::asio::io_context& IoContext() { return TheLoop().io; }

void Post(std::move_only_function<void()> function) { boost::asio::post(IoContext(), std::move(function)); }

void RunLoopUntil(const bool& done) {
  Require(!IoContext().get_executor().running_in_this_thread(), "the event loop is running already");
  while (!done) IoContext().run_one();
}

void Resumption::Schedule() {
  Loop& loop = TheLoop();
  loop.ready.PushBack(*this);
  PostTurn(loop);
}

}  // namespace duvu
