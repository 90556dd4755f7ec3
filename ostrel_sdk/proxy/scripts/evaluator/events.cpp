/*
 * Keeps what a script is waiting for, timers and requests to the host, and hands back the
 * callbacks of those that have happened. An entry stays in pending_ until it happens or is
 * cancelled, and timers_ sorts the timers by due time. Replies may come from other threads, so
 * they only go into the locked inbox; TakeHappened matches them to pending_ by id. Wait sleeps
 * until there may be something to take.
 */
#include "ostrel_sdk/proxy/scripts/evaluator/events.h"

#include <algorithm>

namespace ostrel::scripts {
namespace {

using namespace std::chrono_literals;

constexpr size_t kMaxPending = 50'000;
// Requests and open streams; the engine needs sockets of its own.
constexpr size_t kMaxAtHost = 512;
// In all: a request that is cancelled at once still costs the host a socket or a name look-up.
constexpr int kMaxStreams = 5000;
// Keeps the clock's arithmetic from overflowing.
constexpr std::chrono::nanoseconds kMaxDelay = 24h * 365;

}  // namespace

int64_t Events::Add(Pending pending) {
  if (pending_.size() >= kMaxPending) throw Abort{"too many timers"};
  pending_[++last_id_] = pending;
  return last_id_;
}

int64_t Events::StartTimer(std::chrono::nanoseconds delay, Value callback) {
  const Clock::time_point due = Clock::now() + std::clamp(delay, 0ns, kMaxDelay);
  // The id in the key keeps timers with the same due time apart, in the order they were started.
  return timers_.emplace(due, Add({callback, due})).first->second;
}

int64_t Events::StartRequest(Request request, Value callback) {
  if (request.stream == 0 && ++streams_ > kMaxStreams) throw Abort{"too many connections"};
  const int64_t id = Add({callback});
  // Holds the inbox itself, not this, so a reply that comes after Events is gone still has
  // somewhere to go.
  const auto done = [inbox = inbox_, id](Reply reply) {
    const std::scoped_lock lock(inbox->mutex);
    inbox->replies.emplace_back(id, std::move(reply));
    inbox->filled.notify_one();
  };
  if (at_host_.size() >= kMaxAtHost) {
    done({.error = "too many open connections"});
  } else {
    at_host_.insert(id);
    host_.Start(id, std::move(request), done);
  }
  return id;
}

bool Events::Cancel(int64_t id) {
  if (at_host_.erase(id)) host_.Cancel(id);
  const auto pending = pending_.extract(id);
  // A request has no due time, so nothing in timers_ matches it.
  if (pending) timers_.erase({pending.mapped().due, id});
  return !pending.empty();
}

std::vector<Events::Event> Events::TakeHappened() {
  std::vector<Event> happened;
  const std::scoped_lock lock(inbox_->mutex);
  for (auto& [id, reply] : inbox_->replies) {
    // A reply to a cancelled request no longer finds its id and is dropped.
    if (const auto pending = pending_.extract(id))
      happened.push_back({pending.mapped().callback, std::move(reply)});
  }
  inbox_->replies.clear();
  while (!timers_.empty() && timers_.begin()->first <= Clock::now()) {
    happened.push_back({pending_.extract(timers_.begin()->second).mapped().callback});
    timers_.erase(timers_.begin());
  }
  return happened;
}

void Events::Wait(Clock::time_point deadline, const std::stop_token& stop) {
  deadline = std::min(deadline, timers_.empty() ? Clock::now() + kMaxDelay : timers_.begin()->first);
  std::unique_lock lock(inbox_->mutex);
  inbox_->filled.wait_until(lock, stop, deadline, [&] { return !inbox_->replies.empty(); });
}

void Events::MarkCallbacks(Heap& heap) const {
  for (const auto& entry : pending_) heap.Mark({&entry.second.callback, 1});
}

}  // namespace ostrel::scripts
