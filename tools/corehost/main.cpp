// Runs one proxy core from a JSON configuration until it is told to stop: the server of tests and benchmarks.
// It says "corehost: ready" on standard error once every inbound listens.
#include <cstdio>

#include <boost/asio/signal_set.hpp>

#include "duvu/app/log/handler_creator.h"
#include "duvu/common/async/asio.h"
#include "duvu/common/async/one_shot.h"
#include "duvu/common/log/logger.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/core/instance.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/main/register.h"

namespace duvu {
namespace {

void Say(const std::string& text) {
  std::fprintf(stderr, "corehost: %s\n", text.c_str());
  std::fflush(stderr);
}

// The usual logger drops lines rather than hold up traffic. Tests wait for lines, so here none is dropped.
class PatientConsole final : public log::Handler {
 public:
  void Handle(const log::Message& message) override { console_->Write(message.String()); }

 private:
  const std::unique_ptr<log::Writer> console_ = log::CreateStdoutLogWriter()();
};

Result<std::unique_ptr<core::Instance>> Load(const std::string& path) {
  const std::string text = TRY(platform::ReadFile(path));
  return core::Instance::New(TRY(infra::conf::serial::LoadJSONConfig(text)));
}

Task<Result<>> Run(std::string path) {
  const OneShot<int> stop;
  boost::asio::signal_set signals(IoContext(), SIGINT, SIGTERM);
  signals.async_wait([stop](boost::system::error_code, int number) { stop.Set(number); });

  CO_TRY(app::log::RegisterHandlerCreator(app::log::Console,
                                          [](auto&&...) { return std::make_shared<PatientConsole>(); }));
  const auto instance = CO_TRY(Load(path));
  CO_TRY(instance->Start());
  Say("ready");
  CO_TRY(co_await stop.Wait());
  co_return instance->Close();
}

}  // namespace
}  // namespace duvu

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: corehost FILE.json\n", stderr);
    return 2;
  }
  duvu::RegisterAll();
  const duvu::Result<> outcome = duvu::BlockOn(duvu::Run(argv[1]));
  if (!outcome) duvu::Say(outcome.error().String());
  return outcome ? 0 : 1;
}
