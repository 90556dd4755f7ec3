// Small signals between tasks.
#pragma once

#include "duvu/common/async/wait.h"

namespace duvu::signal {

// Closed once, for good; that wakes all who wait.
class DoneSignal {
 public:
  bool Done() const { return closed_; }
  void Close() {
    closed_ = true;
    waiters_.WakeAll();
  }
  Task<Result<>> Wait() {
    if (!closed_) co_return co_await waiters_.Wait();
    co_return {};
  }

 private:
  bool closed_ = false;
  WaitQueue waiters_;
};

// Any number of signals between two waits wake the waiter once.
class Notifier {
 public:
  void Signal() {
    pending_ = true;
    waiters_.WakeAll();
  }
  Task<Result<>> Wait() {
    while (!std::exchange(pending_, false)) CO_TRY(co_await waiters_.Wait());
    co_return {};
  }

 private:
  bool pending_ = false;
  WaitQueue waiters_;
};

class Semaphore {
 public:
  explicit Semaphore(size_t permits) : permits_(permits) {}

  Task<Result<>> Wait() {
    while (permits_ == 0) CO_TRY(co_await waiters_.Wait());
    --permits_;
    co_return {};
  }
  void Signal() {
    ++permits_;
    waiters_.WakeAll();
  }

 private:
  size_t permits_;
  WaitQueue waiters_;
};

}  // namespace duvu::signal
