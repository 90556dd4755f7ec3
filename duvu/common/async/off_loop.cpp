#include "duvu/common/async/off_loop.h"

#include <deque>
#include <mutex>
#include <thread>

namespace duvu::detail {
namespace {

// Enough that a burst of slow name look-ups does not hold up other work.
constexpr int kMostWorkers = 256;

struct Workers {
  std::mutex mutex;
  std::deque<std::move_only_function<void()>> jobs;
  int count = 0;
};

void Work(Workers& workers) {
  std::unique_lock lock(workers.mutex);
  while (!workers.jobs.empty()) {
    auto job = std::move(workers.jobs.front());
    workers.jobs.pop_front();
    lock.unlock();
    std::exchange(job, nullptr)();
    lock.lock();
  }
  --workers.count;
}

}  // namespace

void RunOnWorker(std::move_only_function<void()> job) {
  // A call into the system's resolver cannot be interrupted, so nothing waits for workers, not even the exit.
  static auto& workers = *new Workers;
  const std::lock_guard lock(workers.mutex);
  workers.jobs.push_back(std::move(job));
  if (workers.count == kMostWorkers) return;
  ++workers.count;
  std::thread(Work, std::ref(workers)).detach();
}

}  // namespace duvu::detail
