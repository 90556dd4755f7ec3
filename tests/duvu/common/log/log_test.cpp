#include <atomic>
#include <future>
#include <thread>

#include <gmock/gmock.h>

#include "duvu/common/log/logger.h"
#include "duvu/common/session/session.h"

namespace duvu::log {
namespace {

struct ListWriter : Writer {
  explicit ListWriter(std::vector<std::string>& lines) : lines(lines) {}
  void Write(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string>& lines;
};

TEST(Logger, WritesEachKindOfRecordAndLeavesErrorsUnchanged) {
  std::vector<std::string> lines;
  {
    const Registration registration(NewLogger([&] { return std::make_unique<ListWriter>(lines); }));
    const Error error = Fail("boom").AtWarning();
    WriteToLog(error, Context{.ID = 7});
    WriteToLog(error);
    Record(AccessMessage{.From = "a", .To = "b", .Email = "e", .Detour = "out"});
    Record(DNSLog{"s", "d", {"1", "2"}, DNSStatus::CacheHit, 1500us, Error("x")});
  }
  EXPECT_THAT(lines, testing::ElementsAre("[Warning] [7] common/log: boom\r\n",
                                          "[Warning] common/log: boom\r\n", "a accepted b [out] email: e\r\n",
                                          "s cache HIT: d -> [1, 2] 1.5ms <x>\r\n"));
}

TEST(Logger, DropsLinesRatherThanWaitForItsWriter) {
  std::vector<std::string> lines;
  std::promise<void> unblock;
  {
    const Registration registration(NewLogger([&] {
      unblock.get_future().wait();
      return std::make_unique<ListWriter>(lines);
    }));
    for (int i = 0; i < 100; ++i) LogInfo("line ", i);
    unblock.set_value();
  }
  EXPECT_EQ(lines.size(), 16);
}

TEST(Logger, NeverWaitsForItsWriterToClose) {
  struct SlowToClose : ListWriter {
    SlowToClose(std::vector<std::string>& lines, std::promise<void>& closing, std::shared_future<void> closed)
        : ListWriter(lines), closing(closing), closed(std::move(closed)) {}
    ~SlowToClose() override {
      closing.set_value();
      closed.wait();
    }
    std::promise<void>& closing;
    std::shared_future<void> closed;
  };
  std::vector<std::string> lines;
  std::promise<void> first_closing, second_closing, closed;
  const std::shared_future<void> once_closed = closed.get_future().share();
  int made = 0;
  {
    const std::shared_ptr<Handler> logger = NewLogger(
        [&] {
          return std::make_unique<SlowToClose>(lines, ++made == 1 ? first_closing : second_closing,
                                               once_closed);
        },
        1ms);
    logger->Handle(GeneralMessage(Severity::Info, Error("before")));
    // The writer goes idle and closes, slowly; a line that comes meanwhile neither waits nor is lost.
    first_closing.get_future().wait();
    auto handled = std::async(std::launch::async,
                              [&] { logger->Handle(GeneralMessage(Severity::Info, Error("during"))); });
    EXPECT_EQ(handled.wait_for(10s), std::future_status::ready);
    closed.set_value();
    second_closing.get_future().wait();
  }
  EXPECT_THAT(lines, testing::ElementsAre("[Info] before\r\n", "[Info] during\r\n"));
}

TEST(Logger, WritesALineThatComesAsItsWriterEnds) {
  struct CountingWriter : Writer {
    CountingWriter(std::atomic<int>& written, std::atomic<bool>& closed) : written(written), closed(closed) {}
    ~CountingWriter() override { closed = true; }
    void Write(std::string_view) override { ++written; }
    std::atomic<int>& written;
    std::atomic<bool>& closed;
  };
  std::atomic<int> written = 0;
  std::atomic<bool> closed = true;
  // With no idle time the writer ends after each line. Each next line comes a little later after it closed,
  // so that some land just as the writer's thread decides to end.
  const std::shared_ptr<Handler> logger =
      NewLogger([&] { return std::make_unique<CountingWriter>(written, closed); }, 0ms);
  const GeneralMessage message(Severity::Info, Error("x"));
  for (int line = 1; line <= 5000; ++line) {
    while (!closed) std::this_thread::yield();
    for (std::atomic<int> spin = line % 32; spin > 0; --spin) {
    }
    closed = false;
    logger->Handle(message);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (written < line && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(written, line);
  }
}

TEST(Logger, RefusesAFileThatCannotBeCreated) { EXPECT_FALSE(CreateFileLogWriter("no/such/folder/log")); }

}  // namespace
}  // namespace duvu::log
