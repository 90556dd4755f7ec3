#include "client/tarvikvpn/api/windows_vpn_api.h"

#include "client/common/model_codec.h"

namespace tarvikvpn {

Task<EngineReply> WindowsVpnApi::post(quint16 port, EngineQuery query) {
  HttpRequest request{.url = QString("http://127.0.0.1:%1").arg(port) + query.route};
  if (query.body) request.jsonBody = query.body->toUtf8();
  const auto reply = co_await http_.send(std::move(request));
  if (!reply) co_return std::unexpected(reply.error());
  co_return readJsonText<WindowsApiResponse>(QString::fromUtf8(reply->body));
}

EngineQuery WindowsVpnApi::queryConnectGroup(const WindowsConnectModel& model) {
  return {"/api/proxy_connector_start", writeJsonText(model)};
}

EngineQuery WindowsVpnApi::queryProxyStop() { return {"/api/proxy_connector_stop"}; }

EngineQuery WindowsVpnApi::queryTun2SocksStart(const TunConfig& config) {
  return {"/api/tun2socks_start", writeJsonText(config)};
}

EngineQuery WindowsVpnApi::queryTun2SocksStop() { return {"/api/tun2socks_stop"}; }

EngineQuery WindowsVpnApi::queryProxyTrafficStats() { return {"/api/query_proxy_traffic_stats"}; }

EngineQuery WindowsVpnApi::queryVpnNetworkStatus() { return {"/api/query_proxy_network_status"}; }

EngineQuery WindowsVpnApi::queryProxyGroupStatMonitorStart(const ProxyGroupConfig& config) {
  return {"/api/proxy_group_stat_monitor_start", writeJsonText(config)};
}

EngineQuery WindowsVpnApi::queryProxyGroupStatMonitorStop() { return {"/api/proxy_group_stat_monitor_stop"}; }

EngineQuery WindowsVpnApi::queryGeoFileDownloaderStart(const GeoConfig& config) {
  return {"/api/geo_file_downloader_start", writeJsonText(config)};
}

EngineQuery WindowsVpnApi::queryGeoFileDownloaderInfo() { return {"/api/geo_file_downloader_info"}; }

EngineQuery WindowsVpnApi::queryLogServiceStart(const LoggerServiceConfig& config) {
  return {"/api/logger_service_start", writeJsonText(config)};
}

EngineQuery WindowsVpnApi::queryAddLogService(const Log& log) {
  return {"/api/logger_service_add_log", log.toJson()};
}

}  // namespace tarvikvpn
