#include "ostrel_sdk/proxy/proxy_service.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/bytespool/bytespool.h"
#include "duvu/common/http/client.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr Duration kDefaultFetchTimeout = 6s;

}  // namespace

Task<Result<>> ProxyService::Start(ProxyServiceSupportSet& support_set, ProxyServiceStartOptions options) {
  duvu::bytespool::ReleaseFreeHeap();
  Defer release(duvu::bytespool::ReleaseFreeHeap);
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (core_) co_return Fail("proxy service is running");
  const auto& detect = options.networkStatusDetect;
  if (detect && (detect->interval <= 0 || detect->checkUrls.empty() || detect->checkProxyUrl.empty())) {
    co_return Fail("config error, invalid network status detect config");
  }

  core_ = CO_TRY(co_await RunningCore::Start(options, support_set, log_));
  support_set_ = &support_set;
  if (detect) {
    network_status_ = NetworkStatus::kOnline;
    tasks_.Spawn(CheckNetworkStatusRoutine(*detect, *this, log_));
  }
  co_return {};
}

Task<> ProxyService::Stop() {
  Defer release(duvu::bytespool::ReleaseFreeHeap);
  const auto lock = co_await Uncancellable(mutex_.Lock());
  if (!core_) co_return;
  log_("Stop() begin");
  core_.reset();
  co_await tasks_.Stop();
  log_("Stop() end");
}

ProxyTrafficStats ProxyService::QueryProxyTrafficStats() const {
  if (!core_) return {};
  return {.uplink = core_->ProxyTraffic("uplink"), .downlink = core_->ProxyTraffic("downlink")};
}

int64_t ProxyService::DirectDownlink() const { return core_ ? core_->Traffic("direct", "downlink") : 0; }

void ProxyService::SetNetworkStatus(NetworkStatus status) {
  network_status_ = status;
  support_set_->NetworkStatusChanged(status);
}

Task<Result<net::ConnectionPtr>> ProxyService::Dial(net::Destination destination) {
  if (!core_) co_return Fail("proxy service not running");
  co_return core_->Dial(destination);
}

Task<Result<HttpResponse>> ProxyService::HttpGet(std::string url, int64_t timeout_seconds) {
  if (!core_) co_return Fail("proxy service not running");
  const Duration limit = timeout_seconds > 0 ? Seconds(timeout_seconds) : kDefaultFetchTimeout;
  const http::Request request = CO_TRY(http::Request::Get(url));
  http::Client client({.dial = std::bind_front(&ProxyService::Dial, this)});
  http::Fetched reply = CO_TRY(co_await WithStop(core_->Token(), WithTimeout(limit, client.Fetch(request))));
  co_return HttpResponse{reply.head.status, std::move(reply.body)};
}

Task<Result<>> ProxyService::MeasureUrl(std::string url, int64_t timeout_seconds) {
  const int status = CO_TRY(co_await HttpGet(std::move(url), timeout_seconds)).statusCode;
  if (status != 200) co_return Fail("measure failed, statusCode:", status);
  co_return {};
}

}  // namespace ostrel
