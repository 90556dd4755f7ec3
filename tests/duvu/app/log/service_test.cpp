#include "duvu/app/log/service.h"

#include "duvu/app/log/handler_creator.h"
#include "tests/support/async_test.h"

namespace duvu::app::log {
namespace {

struct Lines final : duvu::log::Handler {
  void Handle(const duvu::log::Message& message) override { lines.push_back(message.String()); }
  std::vector<std::string> lines;
};

TEST(LogService, SortsRecordsByKindAndLevelWhileItExists) {
  Config config;
  config.set_access_log_type(Event);
  config.set_access_log_path("access");
  config.set_error_log_type(Event);
  config.set_error_log_level(common::log::Warning);
  EXPECT_THAT(test::ErrorText(Service::New(config)),
              testing::HasSubstr("unable to create log handler for Event"));

  const auto access = std::make_shared<Lines>(), errors = std::make_shared<Lines>();
  EXPECT_TRUE(RegisterHandlerCreator(Event, [=](LogType, const HandlerCreatorOptions& options) {
    return Result<HandlerPtr>(options.Path == "access" ? access : errors);
  }));
  {
    const auto service = VALUE_OF(Service::New(config));
    WriteToLog(Error("chatter"));
    WriteToLog(Error("trouble").AtWarning());
    duvu::log::Record(duvu::log::AccessMessage{.From = "a", .To = "b"});
    duvu::log::Record(duvu::log::DNSLog{.Domain = "example.com"});
  }
  WriteToLog(Error("afterwards").AtError());
  EXPECT_THAT(errors->lines, testing::ElementsAre("[Warning] trouble"));
  EXPECT_THAT(access->lines, testing::ElementsAre("a accepted b"));
}

}  // namespace
}  // namespace duvu::app::log
