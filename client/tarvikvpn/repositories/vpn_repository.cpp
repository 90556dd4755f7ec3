#include "client/tarvikvpn/repositories/vpn_repository.h"

#include <QDir>

#include "client/common/model_codec.h"
#include "client/tarvikvpn/host/native_host.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

constexpr Duration kResultCheckInterval = 500ms;
constexpr int kResultChecks = 120;

bool succeeded(const EngineReply& reply) { return reply && reply->success; }

}  // namespace

struct VpnRepository::Attempt {
  QString startId;
  bool stopped = false;  // By a disconnect, a newer attempt, or the engine's end.
  std::optional<ConnectResultModel> result;
};

VpnRepository::VpnRepository(TaskScope& tasks, NativeHost& host, const AppSettings& settings)
    : tasks_(tasks),
      host_(host),
      dataFolder_(settings.dataDir),
      engine_(tasks, host, settings.enginePath),
      stopsEnded_(tasks) {
  engine_.onEvent = [this](const QString& type, const json::value& data) { handleEvent(type, data); };
  engine_.onExit = [this] { handleEngineExit(); };
}

Task<> VpnRepository::init() {
  QDir().mkpath(windowsAssetsPath());
  return engine_.start();
}

void VpnRepository::onStopWindowsVpnProcess() { engine_.kill(); }

void VpnRepository::dispose() {
  onStopWindowsVpnProcess();
  onWindowsVpnStatusChange.close();
  onWindowsProxyGroupStatChange.close();
}

Task<> VpnRepository::connect(std::optional<WindowsConnectModel> model) {
  if (!model) co_return setState(OstrelXStatus::configError);
  if (attempt_) attempt_->stopped = true;
  const AttemptPtr attempt = attempt_ = std::make_shared<Attempt>(Attempt{model->startId});
  setState(OstrelXStatus::connecting);

  // A stop that is still on its way would end this attempt instead of the last.
  co_await stopsEnded_.pass();
  if (attempt->stopped) co_return settle(attempt, OstrelXStatus::disconnected);

  const bool accepted = succeeded(co_await engine_.post(WindowsVpnApi::queryConnectGroup(*model)));
  if (attempt->stopped) co_return co_await abandon(attempt);
  if (!accepted) co_return setState(OstrelXStatus::configError);

  co_await waitWindowsConnectResult(attempt);
  if (attempt->stopped) co_return settle(attempt, OstrelXStatus::disconnected);
  if (!attempt->result) co_return co_await abandon(attempt);
  if (attempt->result->success != true) {
    setState(OstrelXStatus::configError);
    co_return onWindowsVpnConnectResultChange.add(*attempt->result);
  }

  const bool tunnelUp =
      succeeded(co_await engine_.post(WindowsVpnApi::queryTun2SocksStart({.socksPort = model->socksPort})));
  if (attempt->stopped || !tunnelUp) co_return co_await abandon(attempt);
  setState(OstrelXStatus::connected);
  onWindowsVpnConnectResultChange.add(*attempt->result);
}

Task<> VpnRepository::waitWindowsConnectResult(AttemptPtr attempt) {
  for (int check = 0; check < kResultChecks; ++check) {
    co_await tasks_.sleep(kResultCheckInterval);
    if (attempt->stopped || attempt->result) break;
  }
}

// Takes down what the attempt has brought up, so that nothing runs while the app shows no connection.
Task<> VpnRepository::abandon(AttemptPtr attempt) {
  co_await stopTunnel(attempt);
  settle(attempt, attempt->stopped ? OstrelXStatus::disconnected : OstrelXStatus::configError);
}

Task<> VpnRepository::disconnect() {
  if (status_ == OstrelXStatus::disconnected) co_return;
  const AttemptPtr attempt = attempt_;
  if (attempt) attempt->stopped = true;
  setState(OstrelXStatus::disconnecting);
  if (co_await stopTunnel(attempt) || !engine_.running()) settle(attempt, OstrelXStatus::disconnected);
}

// Says whether the engine confirmed both stops. Once a newer attempt has begun, what runs is that one's.
Task<bool> VpnRepository::stopTunnel(AttemptPtr attempt) {
  if (attempt != attempt_) co_return false;
  ++stopsInFlight_;
  stopsEnded_.shut();
  const bool adapterDown = succeeded(co_await engine_.post(WindowsVpnApi::queryTun2SocksStop()));
  const bool coreDown = succeeded(co_await engine_.post(WindowsVpnApi::queryProxyStop()));
  if (--stopsInFlight_ == 0) stopsEnded_.open();
  co_return adapterDown&& coreDown;
}

void VpnRepository::settle(const AttemptPtr& attempt, OstrelXStatus status) {
  if (attempt == attempt_) setState(status);
}

void VpnRepository::setState(OstrelXStatus status) {
  if (std::exchange(status_, status) != status) onWindowsVpnStatusChange.add(status);
}

void VpnRepository::handleEngineExit() {
  if (const AttemptPtr attempt = std::exchange(attempt_, nullptr)) attempt->stopped = true;
  // A broken request may have told the connect before the process's end was seen.
  const bool connectFailed = status_ == OstrelXStatus::connecting || status_ == OstrelXStatus::configError;
  setState(connectFailed ? OstrelXStatus::configError : OstrelXStatus::disconnected);
}

void VpnRepository::handleEvent(const QString& type, const json::value& data) {
  if (type == "proxy_group_stat_changed") {
    onWindowsProxyGroupStatChange.add(data);
  } else if (type == "proxy_network_status_changed") {
    publishNetworkStatus(data.is_object() ? data.get_object().if_contains("networkStatus") : nullptr);
  } else if (type == "proxy_connector_connect_finished") {
    auto result = ConnectResultModel::fromJson(data);
    if (!result) {
      disconnect();
    } else if (attempt_ && result->startId == attempt_->startId) {
      attempt_->result = std::move(result);
    }
  }
}

void VpnRepository::publishNetworkStatus(const json::value* number) {
  for (const auto status :
       {OstrelXNetworkStatus::online, OstrelXNetworkStatus::proxyOffline, OstrelXNetworkStatus::offline}) {
    if (number && number->is_int64() && number->get_int64() == std::to_underlying(status)) {
      onWindowsVpnNetworkStatusChanged.add(status);
    }
  }
}

Task<> VpnRepository::queryCurrentStatus() {
  onWindowsVpnStatusChange.add(status_);
  const EngineReply reply = co_await engine_.post(WindowsVpnApi::queryVpnNetworkStatus());
  if (reply && reply->data) publishNetworkStatus(&*reply->data);
}

Task<> VpnRepository::queryWindowsNetworkSpeed() {
  const EngineReply reply = co_await engine_.post(WindowsVpnApi::queryProxyTrafficStats());
  if (!reply || !reply->data) co_return;
  if (const auto totals = readJson<WindowsNetworkSpeed>(*reply->data))
    onWindowsNetworkSpeedChange.add(*totals);
}

Task<QString> VpnRepository::request(EngineQuery query, const char* refusal) {
  const EngineReply reply = co_await engine_.post(std::move(query));
  if (!reply) co_return reply.error();
  co_return reply->success ? QString() : QString(refusal);
}

Task<QString> VpnRepository::startProxyGroupStatMonitor(const ProxyGroupConfig& config) {
  return request(WindowsVpnApi::queryProxyGroupStatMonitorStart(config),
                 "proxy group stat monitor start fail");
}

Task<QString> VpnRepository::stopProxyGroupStatMonitor() {
  return request(WindowsVpnApi::queryProxyGroupStatMonitorStop(), "proxy group stat monitor stop fail");
}

Task<QString> VpnRepository::geoFileDownloaderStart(const GeoConfig& config) {
  return request(WindowsVpnApi::queryGeoFileDownloaderStart(config), "geo file downloader start fail");
}

Task<QString> VpnRepository::geoFileDownloaderInfo() {
  const EngineReply reply = co_await engine_.post(WindowsVpnApi::queryGeoFileDownloaderInfo());
  co_return reply ? plainText(reply->data.value_or(nullptr)) : QString();
}

Task<QString> VpnRepository::startLoggerService(const LoggerServiceConfig& config) {
  return request(WindowsVpnApi::queryLogServiceStart(config), "startLoggerService fail");
}

Task<QString> VpnRepository::stopLoggerService() { co_return host_.stopLoggerService(); }

Task<QString> VpnRepository::sendLog(const Log& log) {
  return request(WindowsVpnApi::queryAddLogService(log), "send log fail");
}

std::optional<quint16> VpnRepository::getUnusePort() const { return host_.unusedPort(); }

QString VpnRepository::windowsAssetsPath() const { return dataFolder_ + "/geo_files"; }

QString VpnRepository::getLogFilePath() const { return dataFolder_ + "/ost_core_log"; }

QStringList VpnRepository::getGeoFilePaths() const {
  const QString folder = windowsAssetsPath();
  return {folder + "/geoip.dat", folder + "/geosite.dat", folder + "/iran.dat"};
}

}  // namespace tarvikvpn
