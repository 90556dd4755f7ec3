#include "duvu/common/async/compute_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace duvu {
namespace {

// The thread sleeps as soon as it has no job, so that it costs nothing while it waits: whoever gives it work
// meanwhile goes on with work of its own rather than wait for it to wake.
class ComputeThread {
 public:
  ComputeThread() : thread_([this] { Work(); }) {}
  ComputeThread(const ComputeThread&) = delete;
  ComputeThread& operator=(const ComputeThread&) = delete;
  ~ComputeThread() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }

  void Run(std::move_only_function<void()> job) {
    bool sleeping = false;
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      sleeping = sleeping_;
    }
    if (sleeping) changed_.notify_one();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        std::exchange(job, nullptr)();
        lock.lock();
        continue;
      }
      if (stopping_) return;
      sleeping_ = true;
      changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      sleeping_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::move_only_function<void()>> jobs_;
  // Spares waking it while it works.
  bool sleeping_ = false;
  bool stopping_ = false;
  // Last, so that it starts once the rest is ready.
  std::thread thread_;
};

}  // namespace

void RunOnComputeThread(std::move_only_function<void()> job) {
  static ComputeThread thread;
  thread.Run(std::move(job));
}

}  // namespace duvu
