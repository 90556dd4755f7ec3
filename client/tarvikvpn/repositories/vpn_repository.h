// The bridge to the engine: the connect and disconnect sequences, the tunnel's status, and the engine's other
// services. Nothing here fails; a failure ends in a status or an error text. See docs/app-connection.md.
#pragma once

#include "client/common/stream.h"
#include "client/tarvikvpn/models/connect_result.h"
#include "client/tarvikvpn/models/tunnel_status.h"
#include "client/tarvikvpn/repositories/engine_process.h"
#include "client/tarvikvpn/utils/app_settings.h"

namespace tarvikvpn {

class VpnRepository {
 public:
  // Empty on success.
  using ErrorText = QString;

  VpnRepository(TaskScope& tasks, NativeHost& host, const AppSettings& settings);

  // Starts the engine, unless it runs.
  Task<> init();
  bool engineRunning() const { return engine_.running(); }
  void onStopWindowsVpnProcess();
  void dispose();

  // Ends in `connected`, `disconnected` or `configError`; in the last at once when there is no model.
  Task<> connect(std::optional<WindowsConnectModel> model);
  Task<> disconnect();
  // Publishes both statuses, changed or not.
  Task<> queryCurrentStatus();
  Task<> queryWindowsNetworkSpeed();

  Task<ErrorText> startProxyGroupStatMonitor(const ProxyGroupConfig& config);
  Task<ErrorText> stopProxyGroupStatMonitor();
  Task<ErrorText> geoFileDownloaderStart(const GeoConfig& config);
  // The data files in use, as text for people; empty when the engine does not answer.
  Task<QString> geoFileDownloaderInfo();
  Task<ErrorText> startLoggerService(const LoggerServiceConfig& config);
  // Through the native host; the engine's log service ends with the engine.
  Task<ErrorText> stopLoggerService();
  Task<ErrorText> sendLog(const Log& log);

  std::optional<quint16> getUnusePort() const;
  const QString& dataFolder() const { return dataFolder_; }
  QString windowsAssetsPath() const;
  // The proxy core's log file.
  QString getLogFilePath() const;
  // The seed data files, which the engine looks for in its own store; a missing one waits for a download.
  QStringList getGeoFilePaths() const;

  Stream<OstrelXStatus> onWindowsVpnStatusChange;
  // A failed attempt, or a tunnel that is up.
  Stream<ConnectResultModel> onWindowsVpnConnectResultChange;
  Stream<json::value> onWindowsProxyGroupStatChange;
  Stream<WindowsNetworkSpeed> onWindowsNetworkSpeedChange;
  Stream<OstrelXNetworkStatus> onWindowsVpnNetworkStatusChanged;

 private:
  struct Attempt;
  using AttemptPtr = std::shared_ptr<Attempt>;

  Task<> waitWindowsConnectResult(AttemptPtr attempt);
  Task<> abandon(AttemptPtr attempt);
  Task<bool> stopTunnel(AttemptPtr attempt);
  Task<ErrorText> request(EngineQuery query, const char* refusal);
  void handleEvent(const QString& type, const json::value& data);
  void handleEngineExit();
  void publishNetworkStatus(const json::value* number);
  void settle(const AttemptPtr& attempt, OstrelXStatus status);
  void setState(OstrelXStatus status);

  TaskScope& tasks_;
  NativeHost& host_;
  QString dataFolder_;
  EngineProcess engine_;
  OstrelXStatus status_ = OstrelXStatus::disconnected;
  AttemptPtr attempt_;  // The newest, and the only one that may change the status.
  int stopsInFlight_ = 0;
  Gate stopsEnded_;
};

}  // namespace tarvikvpn
