// Owns the engine's one running proxy core: starts it from a configuration text, counts its traffic, fetches
// URLs through it, and watches whether it still carries anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "ostrel_sdk/proxy/network_status_detector.h"
#include "ostrel_sdk/proxy/running_core.h"

namespace ostrel {

// Bytes through the proxy outbounds since the core started.
struct ProxyTrafficStats {
  int64_t uplink = 0;
  int64_t downlink = 0;

  OSTREL_RECORD(ProxyTrafficStats, (), uplink, downlink)
};

class ProxyService final : private WatchedNetwork {
 public:
  explicit ProxyService(std::string log_tag) : log_(std::move(log_tag)) {}

  // A failure leaves nothing behind. Its text begins with "config error" when the configuration is to blame.
  Task<Result<>> Start(ProxyServiceSupportSet& support_set, ProxyServiceStartOptions options);
  Task<> Stop();
  bool IsRunning() const { return core_ != nullptr; }

  // Keeps its last value after a stop.
  NetworkStatus GetNetworkStatus() const { return network_status_; }
  ProxyTrafficStats QueryProxyTrafficStats() const;

  // A GET that the core routes like any other connection. A stop cuts it short.
  Task<Result<HttpResponse>> HttpGet(std::string url, int64_t timeout_seconds) override;
  // Passes on status 200 only.
  Task<Result<>> MeasureUrl(std::string url, int64_t timeout_seconds);

 private:
  Task<Result<net::ConnectionPtr>> Dial(net::Destination destination);
  int64_t DirectDownlink() const override;
  int64_t ProxyDownlink() const override { return QueryProxyTrafficStats().downlink; }
  void SetNetworkStatus(NetworkStatus status) override;

  const ServiceLog log_;
  Mutex mutex_;
  std::unique_ptr<RunningCore> core_;
  ProxyServiceSupportSet* support_set_ = nullptr;
  NetworkStatus network_status_ = NetworkStatus::kOnline;
  TaskGroup tasks_;
};

}  // namespace ostrel
