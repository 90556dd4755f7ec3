#include "ostrel_sdk/ostrel-win-sdk/api_routes.h"

#include <map>

#include "duvu/common/platform/platform.h"
#include "duvu/core/instance.h"
#include "ostrel_sdk/ostrel-win-sdk/tun/default_route.h"
#include "ostrel_sdk/utils/free_ports.h"

namespace ostrel {
namespace {

using Answer = Task<WindowsApiResponse>;

constexpr int kUnprocessable = 422;
constexpr int kServiceFailure = 500;

struct FreePortsBody {
  int64_t count = 0;

  OSTREL_RECORD(FreePortsBody, (), count)
};

struct ConnectBody : ProxyConnectorStartOptions {
  std::string startId;
  std::string assetDir;

  OSTREL_RECORD(ConnectBody, (ProxyConnectorStartOptions), startId, assetDir)
};

// Decodes the body and hands it to `action`, whose failure is answered with `failure_status`.
template <class Body, class Action>
Answer WithBody(ApiCall call, int failure_status, Action action) {
  auto body = DecodeBody<Body>(call.request);
  if (!body) co_return Refusal(kUnprocessable, body.error().String());
  co_return Outcome(co_await action(std::move(*body)), failure_status);
}

Answer Stat(ApiCall call) {
  const Services& services = call.services;
  co_return {.data = json::object{{"wsConns", call.events.ClientCount()},
                                  {"geoFileDownloaderIsRunning", services.downloader.IsRunning()},
                                  {"proxyGroupStatMonitorIsRunning", services.monitor.IsRunning()},
                                  {"proxyConnectorIsRunning", services.connector.IsRunning()},
                                  {"proxyServiceIsRunning", services.proxy.IsRunning()}}};
}

Answer CoreVersion(ApiCall) { co_return {.data = json::object{{"version", core::Version()}}}; }

Answer FreePorts(ApiCall call) {
  const auto body = DecodeBody<FreePortsBody>(call.request);
  if (!body || body->count < 1 || body->count > 10) co_return Refusal(kUnprocessable, "invalid params");
  co_return {.data = json::object{{"ports", ToJson(GetFreePorts(body->count))}}};
}

Answer TrafficStats(ApiCall call) {
  co_return {.data = ToJson(call.services.proxy.QueryProxyTrafficStats())};
}

Answer Status(ApiCall call) {
  co_return {.data = std::to_underlying(call.services.proxy.GetNetworkStatus())};
}

Answer StartConnector(ApiCall call) {
  auto body = DecodeBody<ConnectBody>(call.request);
  if (!body) co_return Refusal(kUnprocessable, body.error().String());

  // The core's own connections must leave through the physical network, not through the adapter.
  const auto route = co_await GetLocalIpAndGateway();
  // Asked only now: another request may have started an attempt during that wait.
  if (call.services.connector.IsRunning() || call.services.proxy.IsRunning())
    co_return Refusal(200, "already running");
  if (!route) co_return Refusal(200, fmt::format("get local ip failed, error:\"{}\"", route.error()));
  body->sendThrough = route->local_ip;

  platform::OverrideEnv("DUVU_LOCATION_ASSET", body->assetDir);
  co_return Outcome(co_await call.services.connector.Start(body->startId, call.events, *body),
                    kUnprocessable);
}

Answer StopConnector(ApiCall call) {
  co_await call.services.connector.Stop();
  co_await call.services.proxy.Stop();
  co_return {};
}

Answer StartMonitor(ApiCall call) {
  return WithBody<ProxyGroupStatMonitorStartOptions>(call, kUnprocessable, [call](auto options) {
    return call.services.monitor.Start(call.events, std::move(options));
  });
}

Answer StopMonitor(ApiCall call) {
  co_await call.services.monitor.Stop();
  co_return {};
}

Answer StartDownloader(ApiCall call) {
  return WithBody<GeoFileDownloaderStartOptions>(call, kUnprocessable, [call](auto options) {
    return call.services.downloader.Start(std::move(options));
  });
}

Answer DownloaderInfo(ApiCall call) { co_return {.data = ToJson(call.services.downloader.Info())}; }

Answer StopDownloader(ApiCall call) {
  co_await call.services.downloader.Stop();
  co_return {};
}

Answer StartTun(ApiCall call) {
  return WithBody<Tun2SocksStartOptions>(
      call, kServiceFailure, [call](auto options) { return call.services.tun.Start(std::move(options)); });
}

Answer StopTun(ApiCall call) {
  co_await call.services.tun.Stop();
  co_return {};
}

Answer StartLogger(ApiCall call) {
  return WithBody<LoggerServiceStartOptions>(
      call, kServiceFailure, [call](auto options) { return call.services.logger.Start(std::move(options)); });
}

Answer AddLog(ApiCall call) {
  return WithBody<LogItem>(call, kServiceFailure,
                           [call](auto item) { return call.services.logger.AddLog(std::move(item)); });
}

}  // namespace

ApiRoute FindApiRoute(std::string_view path) {
  static const std::map<std::string_view, ApiRoute> kRoutes = {
      {"/api/stat", Stat},
      {"/api/get_core_version", CoreVersion},
      {"/api/get_free_ports", FreePorts},
      {"/api/query_proxy_traffic_stats", TrafficStats},
      {"/api/query_proxy_network_status", Status},
      {"/api/proxy_connector_start", StartConnector},
      {"/api/proxy_connector_stop", StopConnector},
      {"/api/proxy_group_stat_monitor_start", StartMonitor},
      {"/api/proxy_group_stat_monitor_stop", StopMonitor},
      {"/api/geo_file_downloader_start", StartDownloader},
      {"/api/geo_file_downloader_info", DownloaderInfo},
      {"/api/geo_file_downloader_stop", StopDownloader},
      {"/api/tun2socks_start", StartTun},
      {"/api/tun2socks_stop", StopTun},
      {"/api/logger_service_start", StartLogger},
      {"/api/logger_service_add_log", AddLog},
  };
  const auto found = kRoutes.find(path);
  return found == kRoutes.end() ? nullptr : found->second;
}

}  // namespace ostrel
