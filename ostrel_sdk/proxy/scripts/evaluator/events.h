// What a script waits for besides its own goroutines: timers and the host's replies.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>

#include "ostrel_sdk/proxy/scripts/evaluator/heap.h"
#include "ostrel_sdk/proxy/scripts/evaluator/host.h"

namespace ostrel::scripts {

using Clock = std::chrono::steady_clock;

// Each event has an id, and a function of the script that is to run in a new goroutine when it happens.
class Events {
 public:
  struct Event {
    Value callback;
    std::optional<Reply> reply;
  };

  explicit Events(Host& host) : host_(host) {}

  int64_t StartTimer(std::chrono::nanoseconds delay, Value callback);
  int64_t StartRequest(Request request, Value callback);
  // Also closes the stream of this id. Tells whether the event had not happened yet.
  bool Cancel(int64_t id);

  bool Empty() const { return pending_.empty(); }
  std::vector<Event> TakeHappened();
  void Wait(Clock::time_point deadline, const std::stop_token& stop);
  void MarkCallbacks(Heap& heap) const;

 private:
  struct Pending {
    Value callback;
    Clock::time_point due;
  };
  // The one thing that other threads touch.
  struct Inbox {
    std::mutex mutex;
    std::condition_variable_any filled;
    std::vector<std::pair<int64_t, Reply>> replies;
  };

  int64_t Add(Pending pending);

  Host& host_;
  int64_t last_id_ = 0;
  int streams_ = 0;
  std::map<int64_t, Pending> pending_;
  std::set<std::pair<Clock::time_point, int64_t>> timers_;
  std::set<int64_t> at_host_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace ostrel::scripts
