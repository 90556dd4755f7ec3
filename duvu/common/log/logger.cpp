#include "duvu/common/log/logger.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <fmt/chrono.h>

#include "duvu/common/platform/file/file.h"

namespace duvu::log {
namespace {

constexpr size_t kQueueLength = 16;

class GeneralLogger final : public Handler {
 public:
  GeneralLogger(WriterCreator creator, std::chrono::milliseconds idle)
      : creator_(std::move(creator)), idle_(idle) {}

  ~GeneralLogger() override {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Handle(const Message& message) override {
    std::thread finished;
    {
      const std::lock_guard lock(mutex_);
      if (lines_.size() < kQueueLength) lines_.push_back(message.String() + "\r\n");
      changed_.notify_one();
      if (std::exchange(running_, true)) return;
      finished = std::exchange(thread_, std::thread([this] { Run(); }));
    }
    // That thread has closed its writer and only has to end, so this does not wait for the file.
    if (finished.joinable()) finished.join();
  }

 private:
  void Run() {
    for (;;) {
      const bool wrote = WriteUntilIdle();
      // Ending is decided under the same lock that Handle takes, so a line that came while the writer closed
      // either is seen here or starts the next thread.
      const std::lock_guard lock(mutex_);
      if (!wrote || lines_.empty()) {
        running_ = false;
        return;
      }
    }
  }

  // Whether there was a writer. It is closed on return.
  bool WriteUntilIdle() {
    const std::unique_ptr<Writer> writer = creator_();
    if (!writer) return false;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait_for(lock, idle_, [this] { return closing_ || !lines_.empty(); });
      if (lines_.empty()) break;
      const auto lines = std::exchange(lines_, {});
      lock.unlock();
      for (const std::string& line : lines) writer->Write(line);
      lock.lock();
    }
    lock.unlock();
    return true;
  }

  const WriterCreator creator_;
  const std::chrono::milliseconds idle_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;
  bool running_ = false;
  bool closing_ = false;
  std::thread thread_;
};

class StreamWriter final : public Writer {
 public:
  StreamWriter() : stream_(stdout) {}
  explicit StreamWriter(platform::File file) : stream_(file.get()), owned_(std::move(file)) {}

  void Write(std::string_view text) override {
    const std::string line = StampLine(text);
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
  platform::File owned_;
};

Result<platform::File> OpenLog(const std::string& path) {
  return platform::OpenFile(path, platform::FileMode::Append, platform::FileAccess::OwnerOnly);
}

}  // namespace

std::shared_ptr<Handler> NewLogger(WriterCreator creator, std::chrono::milliseconds idle) {
  return std::make_shared<GeneralLogger>(std::move(creator), idle);
}

WriterCreator CreateStdoutLogWriter() {
  return [] { return std::make_unique<StreamWriter>(); };
}

Result<WriterCreator> CreateFileLogWriter(std::string path) {
  TRY(OpenLog(path));
  return [path = std::move(path)]() -> std::unique_ptr<Writer> {
    auto file = OpenLog(path);
    return file ? std::make_unique<StreamWriter>(std::move(*file)) : nullptr;
  };
}

std::string StampLine(std::string_view text) {
  return fmt::format("{:%Y/%m/%d %H:%M:%S} {}{}", fmt::localtime(std::time(nullptr)), text,
                     text.ends_with('\n') ? "" : "\n");
}

}  // namespace duvu::log
