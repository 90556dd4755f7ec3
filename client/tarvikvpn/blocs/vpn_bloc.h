// Turns the user's commands into the engine bridge's sequences, and the bridge's reports into one state.
// Only the newest command counts. See docs/app-connection.md.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/ostrel_api/model/groups.h"
#include "client/ostrel_api/model/service_settings.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/blocs/vpn_state.h"
#include "client/tarvikvpn/models/fingerprint.h"

namespace tarvikvpn {

struct ConnectResultModel;
struct WindowsConnectModel;

struct ConnectVPN {
  Fingerprint fingerprint;
  api::Group group;
  std::optional<QStringList> bypassApps;
  bool useSplit = false;
  std::optional<QString> scriptSource;
};

struct DisconnectVPN {};

struct VpnRequestAuthorizeEvent {
  bool requestVpnAuthorize = false;
};

// Always replaces both.
struct UpdateError {
  Failure connectError;
  Failure serverError;
};

// The service's settings that a connect needs.
struct VpnConfig {
  QString authorization;
  QStringList routers;
  QStringList directIps;
  QStringList directDomains;
  api::Groups groups;
  QList<api::RemoteFile> geoFiles;
  QStringList logApis;
};

struct VpnHooks {
  const void* owner = nullptr;
  std::function<Task<bool>()> beforeConnectTrigger;  // The connect goes on only on true.
  std::function<void()> afterConnectTrigger;
  std::function<void()> afterDisconnectedTrigger;
};

class VpnBloc : public StateHolder<VpnState> {
 public:
  struct Uses {
    TaskScope& tasks;
    const AppSettings& settings;
    VpnRepository& engine;
    MyAppCubit& app;
    UserCubit& user;
    SplitCubit& split;
    AdmobCubit& admob;
    ErrorBloc& err;
    DebugBloc& debug;
  };
  explicit VpnBloc(const Uses& uses);

  // Starts the engine and reads its status.
  Task<> initial();
  bool engineRunning() const;
  void updateConfig(VpnConfig config);

  void add(const ConnectVPN& event);
  void add(const DisconnectVPN& event);
  void add(const UpdateError& event);
  void add(const VpnRequestAuthorizeEvent& event);
  // Adds the event after the delay, also when whoever asked for it is gone by then.
  Task<> addLater(VpnRequestAuthorizeEvent event, Duration delay);
  void vpnPermissionsAuthorize();

  // The newest command is a connect that has not ended: a `disconnected` now is part of a change of location.
  bool connectPending() const { return pendingConnect_ == commandReqId_; }
  // True until the first command; until then a status report runs the permission step.
  bool checkOtherVpnOnStatus() const { return checkOtherVpnOnStatus_; }

  void close();

  VpnHooks hooks;

 private:
  Task<> runConnect(ConnectVPN event, qint64 id);
  Task<> queryVpnDisconnected(qint64 id);
  WindowsConnectModel connectModel(const ConnectVPN& event, quint16 socksPort) const;

  void handleStatus(OstrelXStatus status);
  void killOtherVpn(OstrelXStatus status);
  void handleNetworkStatus(OstrelXNetworkStatus status);
  void handleTraffic(const WindowsNetworkSpeed& sample);
  Task<> handleConnectResult(ConnectResultModel result);
  Task<> uploadVpnLogs(ConnectResultModel result, std::optional<api::Group> group);
  void handleVpnError(const ConnectResultModel& result);
  void updateOnline(bool online, qint64 offlineCount = 0);
  void updateLocalOnline(bool online, qint64 offlineCount = 0);

  Uses uses_;
  VpnConfig config_;
  qint64 commandReqId_ = 0;
  std::optional<qint64> pendingConnect_;
  bool checkOtherVpnOnStatus_ = true;
  Timer speedTimer_;
};

}  // namespace tarvikvpn
