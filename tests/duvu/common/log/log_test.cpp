#include <future>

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

TEST(Logger, RefusesAFileThatCannotBeCreated) { EXPECT_FALSE(CreateFileLogWriter("no/such/folder/log")); }

}  // namespace
}  // namespace duvu::log
