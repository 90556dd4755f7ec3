// The client of the engine's local HTTP API. It does not retry.
#pragma once

#include "client/common/http_client.h"
#include "client/tarvikvpn/models/engine_requests.h"
#include "client/tarvikvpn/models/log.h"

namespace tarvikvpn {

struct WindowsApiResponse {
  bool success = false;
  std::optional<json::value> data;
  STRICT_MODEL(WindowsApiResponse, success, data);
};

// Most refusals come with an HTTP error status, and so as an error text.
using EngineReply = std::expected<WindowsApiResponse, QString>;

// One call of a route.
struct EngineQuery {
  const char* route;
  std::optional<QString> body;
};

class WindowsVpnApi {
 public:
  explicit WindowsVpnApi(TaskScope& tasks) : http_(tasks, HttpClient::Route::direct) {}

  Task<EngineReply> post(quint16 port, EngineQuery query);

  static EngineQuery queryConnectGroup(const WindowsConnectModel& model);
  static EngineQuery queryProxyStop();
  static EngineQuery queryTun2SocksStart(const TunConfig& config);
  static EngineQuery queryTun2SocksStop();
  static EngineQuery queryProxyTrafficStats();
  static EngineQuery queryVpnNetworkStatus();
  static EngineQuery queryProxyGroupStatMonitorStart(const ProxyGroupConfig& config);
  static EngineQuery queryProxyGroupStatMonitorStop();
  static EngineQuery queryGeoFileDownloaderStart(const GeoConfig& config);
  static EngineQuery queryGeoFileDownloaderInfo();
  static EngineQuery queryLogServiceStart(const LoggerServiceConfig& config);
  static EngineQuery queryAddLogService(const Log& log);

 private:
  HttpClient http_;
};

}  // namespace tarvikvpn
