// What the service says about the app and this device. It also checks the account's status periodically,
// keeps the stored address lists in step, and sends the diagnostic records.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/ostrel_api/model/ads.h"
#include "client/ostrel_api/model/service_settings.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/models/failure.h"
#include "client/tarvikvpn/models/fingerprint.h"
#include "client/tarvikvpn/models/log.h"

namespace tarvikvpn {

struct ApiStat;

struct MyAppState {
  Fingerprint fingerprint;
  api::AppConfig appConfig{.statusIntervalSeconds = 600};
  std::optional<api::AdConfig> adConfig;
  std::optional<api::Upgrade> upgrade;
  std::optional<api::Announce> announce;
  std::optional<QString> deviceInfoJson;
  IdsModel idsModel;

  bool appNeedUpgrade() const { return upgrade && !upgrade->url.isEmpty() && upgrade->ver > fingerprint.ver; }
  bool operator==(const MyAppState&) const = default;
};

class MyAppCubit : public StateHolder<MyAppState> {
 public:
  struct Uses {
    TaskScope& tasks;
    const AppSettings& settings;
    NativeHost& host;
    PreferencesRepository& preferences;
    AuthRepository& account;
    VpnRepository& engine;
    UserCubit& user;
    ErrorBloc& err;
    DebugBloc& debug;
  };
  explicit MyAppCubit(const Uses& uses);

  // Call it again after a change of language.
  Result<> loadFingerprint();
  void updateDeviceID(const QString& deviceId);
  void updateAppConfig(const api::AppConfig& config);
  // None withdraws the offer, whereas the next two keep what they have.
  void updateUpgrade(const std::optional<api::Upgrade>& upgrade);
  void updateAnnounce(const std::optional<api::Announce>& announce);
  void updateAdConfig(const std::optional<api::AdConfig>& config);

  Task<> startLoggerService(QStringList addresses);
  Task<> stopLoggerService();
  Task<> sendLog(LogType type, json::object fields, QString level, QString message);

  // Does not wait for the log service.
  void close();

 private:
  void restartStatusCheck(qint64 intervalSeconds);
  Task<> checkStatus();
  void logApiAttempt(ApiStat stat);

  Uses uses_;
  Timer statusCheck_;
  qint64 statusIntervalSeconds_ = 0;
};

}  // namespace tarvikvpn
