// A connection-policy script, as the service delivers it: parsed, checked and, if it loads, run within a
// small memory limit and a tenth of a second.
#include <condition_variable>
#include <thread>

#include "ostrel_sdk/proxy/scripts/interpreter/script.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace ostrel::scripts;
using namespace std::chrono_literals;

namespace {

// Requests never get an answer.
struct Unanswering final : Host {
  void Start(int64_t, Request, std::function<void(Reply)>) override {}
  void Cancel(int64_t) override {}
  void Log(std::string) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::stop_source stop;
  std::jthread watchdog([&stop](std::stop_token done) {
    std::mutex mutex;
    std::condition_variable_any finished;
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, done, 100ms, [] { return false; })) stop.request_stop();
  });
  const Limits limits{.memory_bytes = 16 << 20, .load_time = 100ms};
  auto script =
      Script::Load(duvu::fuzz::TextOf(data, size), std::make_unique<Unanswering>(), stop.get_token(), limits);
  if (script) (void)std::move(*script).GetProxyServerNodes({{.id = "a"}, {.id = "b"}}, 1, stop.get_token());
  return 0;
}
