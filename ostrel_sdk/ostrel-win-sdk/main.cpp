// ostrelsdk, the engine. The app starts it, drives it through the local API, and ends it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "duvu/common/platform/system.h"
#include "duvu/main/register.h"
#include "ostrel_sdk/ostrel-win-sdk/command_line.h"
#include "ostrel_sdk/ostrel-win-sdk/http_server.h"
#include "ostrel_sdk/ostrel-win-sdk/process.h"

namespace ostrel {
namespace {

constexpr int kBadUsage = 2;

Task<> StopWithParent(Task<> parent_end, HttpServer& server) {
  co_await parent_end;
  LogLine("parent process finish");
  server.Stop();
}

Task<int> Serve(const CommandLine& line, Services& services, HttpServer& server) {
  TaskGroup watch;
  if (line.parent_process_id > 0) {
    auto parent_end = WatchProcess(line.parent_process_id);
    if (!parent_end) {
      LogLine(fmt::format("find parent process failed, pid:{} error:\"{}\"", line.parent_process_id,
                          parent_end.error()));
      co_return EXIT_SUCCESS;
    }
    watch.Spawn(StopWithParent(std::move(*parent_end), server));
  }

  if (const auto served = co_await server.Listen(line.http_addr); !served) {
    LogLine(fmt::format("http server listen failed, error:\"{}\"", served.error()));
    // Unlike the other early ends, this one leaves the caller without the engine it asked for.
    co_return EXIT_FAILURE;
  }
  co_await services.tun.Stop();
  co_await services.logger.Stop();
  LogLine("app exit");
  co_return EXIT_SUCCESS;
}

[[noreturn]] void RunEngine(const CommandLine& line) {
  LogLine("app start");
  std::error_code unknown;
  LogLine(fmt::format("pwd:\"{}\"", platform::FromPath(std::filesystem::current_path(unknown))));
  // This engine has no profiling listener, so it says so rather than name an address where nothing listens.
  if (!line.pprof_addr.empty())
    LogLine("pprof_addr ignored, no profiling listener in this build:" + line.pprof_addr);

  RegisterAll();
  Services services;
  HttpServer server("HttpServer", services);
  // The other services hold nothing that outlasts the process, and a name lookup or a script that is still
  // running on another thread must not delay its end.
  std::_Exit(BlockOn(Serve(line, services, server)));
}

int Main(const std::vector<std::string_view>& words) {
  PrepareStandardStreams();
  const std::string usage = Usage(platform::FromPath(platform::ExecutablePath().filename()));
  const auto line = ParseCommandLine(words);
  if (!line) {
    std::fputs((line.error().String() + '\n').c_str(), stderr);
    std::fputs(usage.c_str(), stdout);
    return kBadUsage;
  }

  if (line->help) {
    std::fputs(usage.c_str(), stdout);
  } else if (line->version) {
    std::fputs("ostrel_sdk 1.0.0\r\n", stdout);
  } else if (line->http_addr.empty()) {
    LogLine("invalid arguments, http_addr empty");
  } else {
    RunEngine(*line);
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace ostrel

int main(int count, char** words) { return ostrel::Main({words + (count > 0), words + count}); }
