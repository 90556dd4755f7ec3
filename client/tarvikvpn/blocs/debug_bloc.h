// Collects what the hidden debug screens show. Its lists keep their newest 200 entries.
#pragma once

#include "client/common/clock.h"
#include "client/common/state_holder.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/models/debug_records.h"
#include "client/tarvikvpn/models/log.h"

namespace tarvikvpn {

namespace api {
struct UserLoginResponse;
}

struct DebugState {
  DebugAppModel debugAppModel;
  QList<DebugApiModel> models;
  QList<DebugVlogModel> vPrints;  // Oldest first; they survive restarts.
  QStringList vlogs;
  QList<DebugAppLogModel> appLogs;
  qint64 vpnMemory = 0;
  DebugAdModel adModel{false, QString(), DebugAdLoadState::idle, false, QString(), DebugAdLoadState::idle};
  DebugAppStatusModel appStatusModel;
  QList<DebugAppLogModel> appScreeningLogs;
  QList<Log> appNewLogs;
  bool vpnMemoryRunning = false;
  double splashWaitSeconds = 0;
  // In debug mode and with this set, a refresh applies the simulated reply instead of asking the service.
  bool enableFunctionDebugging = false;
  QString functionDebuggingDataString;
  DebugAppFunctionModel debugAppFunctionModel;

  bool operator==(const DebugState&) const = default;
};

struct DebugAppEvent {
  DebugAppModel model;
};

struct DebugVPrintEvent {
  QString text;
};

struct DebugLogEvent {
  Log log;
};

struct DebugAdEvent {
  DebugAdModel model;
};

// Stamps one step with the present time, as in `DebugAppStatusEvent{&DebugAppStatusModel::adSplashTime}`.
struct DebugAppStatusEvent {
  qint64 DebugAppStatusModel::* step;
};

struct DebugAdInfoEvent {
  double splashWaitSeconds;
};

class DebugBloc : public StateHolder<DebugState> {
 public:
  DebugBloc(Clock& clock, PreferencesRepository& preferences);

  void add(const DebugAppEvent& event);
  void add(const DebugVPrintEvent& event);
  void add(const DebugLogEvent& event);
  void add(const DebugAdEvent& event);
  void add(const DebugAppStatusEvent& event);
  void add(const DebugAdInfoEvent& event);

  void clearVPrints();
  void clearNewLogs();
  void clearVlogs();
  void clearAppLogs();
  void appLogScreening(const QString& keyword);
  // Nothing starts a memory poll in this app, so stopping only resets the figures it would show.
  void stopQueryVpnMemory();

  void updateDebugEnable(bool enable);
  // Makes the simulated account a copy of the real one.
  void updateDebugUserInfoConfig(const api::UserLoginResponse& reply);
  // Composes the simulated reply for this account.
  void updateDebugUserConfig(const DebugAppFunctionModel& account);

 private:
  void saveVlogs();

  Clock& clock_;
  PreferencesRepository& preferences_;
};

}  // namespace tarvikvpn
