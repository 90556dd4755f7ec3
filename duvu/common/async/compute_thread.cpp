#include "duvu/common/async/compute_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace duvu {
namespace {

// Jobs come in bursts, one behind another: waking a sleeping thread costs about as much as a short job, and
// on a busy machine much more, so the thread looks for the next one a while before it sleeps. It keeps its
// processor meanwhile: one that it gave up could go to other programs for a whole time slice.
constexpr auto kSpinFor = std::chrono::microseconds(300);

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
      queued_.store(jobs_.size(), std::memory_order_release);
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
        queued_.store(jobs_.size(), std::memory_order_relaxed);
        lock.unlock();
        std::exchange(job, nullptr)();
        lock.lock();
        continue;
      }
      if (stopping_) return;
      if (Spin(lock)) continue;
      sleeping_ = true;
      changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      sleeping_ = false;
    }
  }

  // Whether a job came while the thread kept awake.
  bool Spin(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kSpinFor;
    while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
    }
    lock.lock();
    return !jobs_.empty();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::move_only_function<void()>> jobs_;
  // The length of the queue, for the spinning thread to watch without the lock.
  std::atomic<size_t> queued_ = 0;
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
