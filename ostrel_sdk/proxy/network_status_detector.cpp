#include "ostrel_sdk/proxy/network_status_detector.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/text/strings.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr int64_t kTicksUntilProbe = 8;
constexpr int64_t kTicksUntilDown = 10;
constexpr int64_t kProbeSeconds = 6;

struct Downlink {
  int64_t bytes = 0;
  int64_t idle_ticks = 0;

  void Observe(int64_t now) { idle_ticks = std::exchange(bytes, now) == now ? idle_ticks + 1 : 0; }
  bool IsDown() const { return idle_ticks >= kTicksUntilDown; }
};

class Detector {
 public:
  Detector(const ProxyServiceNetworkStatusDetectConfig& config, WatchedNetwork& network,
           const ServiceLog& log)
      : config_(config), network_(network), log_(log) {}

  // Fails only when it is cancelled.
  Task<Result<>> Tick() {
    CO_TRY(co_await Sleep(Seconds(config_.interval)));
    direct_.Observe(network_.DirectDownlink());
    proxy_.Observe(network_.ProxyDownlink());
    if (proxy_.idle_ticks >= kTicksUntilProbe && CO_TRY(co_await Answers(config_.checkProxyUrl))) {
      proxy_.idle_ticks = 0;
    }
    // What comes through the proxy has crossed the network too.
    if (proxy_.idle_ticks == 0) direct_.idle_ticks = 0;
    if (proxy_.IsDown() && direct_.IsDown() && CO_TRY(co_await AnyCheckUrlAnswers())) direct_.idle_ticks = 0;

    using enum NetworkStatus;
    const NetworkStatus status = !proxy_.IsDown() ? kOnline : direct_.IsDown() ? kOffline : kProxyOffline;
    log_(
        "checkNetworkStatusRoutine() network status update, curStatus:{} newStatus:{}, directDownlink:{}({}) "
        "proxyDownlink:{}({})",
        std::to_underlying(status_), std::to_underlying(status), direct_.bytes, direct_.idle_ticks,
        proxy_.bytes, proxy_.idle_ticks);
    if (std::exchange(status_, status) != status) network_.SetNetworkStatus(status);
    co_return {};
  }

 private:
  Task<Result<bool>> Answers(std::string url) {
    log_("checkNetworkStatusRoutine() check start, url:{}", url);
    const auto response = co_await network_.HttpGet(url, kProbeSeconds);
    CO_TRY(co_await CheckCancelled{});
    if (!response || response->statusCode / 100 != 2) co_return false;
    log_("checkNetworkStatusRoutine() check finish, url:{} statusCode:{}", url, response->statusCode);
    co_return true;
  }

  Task<Result<bool>> AnyCheckUrlAnswers() {
    for (const std::string_view url : Split(config_.checkUrls, ',')) {
      if (CO_TRY(co_await Answers(std::string(url)))) co_return true;
    }
    co_return false;
  }

  const ProxyServiceNetworkStatusDetectConfig& config_;
  WatchedNetwork& network_;
  const ServiceLog& log_;
  Downlink direct_;
  Downlink proxy_;
  NetworkStatus status_ = NetworkStatus::kOnline;
};

}  // namespace

Task<> CheckNetworkStatusRoutine(ProxyServiceNetworkStatusDetectConfig config, WatchedNetwork& network,
                                 const ServiceLog& log) {
  log("checkNetworkStatusRoutine() begin");
  Detector detector(config, network, log);
  while (co_await detector.Tick()) continue;
  log("checkNetworkStatusRoutine() end");
}

}  // namespace ostrel
