#include "client/tarvikvpn/blocs/debug_bloc.h"

#include "client/common/model_codec.h"
#include "client/tarvikvpn/blocs/simulated_reply.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"

namespace tarvikvpn {
namespace {

constexpr qsizetype kMaxEntries = 200;

template <class T>
void appendBounded(QList<T>& list, const T& entry) {
  list.append(entry);
  if (list.size() > kMaxEntries) list.removeFirst();
}

template <class T>
void replaceIfGiven(std::optional<T>& field, const std::optional<T>& given) {
  if (given) field = given;
}

DebugState initialState(const Clock& clock, const PreferencesRepository& preferences) {
  DebugState state{.appStatusModel = {.startTime = clock.nowMs()}};
  for (const QString& text : preferences.debugVlogs().value_or(QStringList())) {
    if (const auto print = readJsonText<DebugVlogModel>(text)) appendBounded(state.vPrints, *print);
  }
  return state;
}

}  // namespace

DebugBloc::DebugBloc(Clock& clock, PreferencesRepository& preferences)
    : StateHolder(initialState(clock, preferences)), clock_(clock), preferences_(preferences) {}

void DebugBloc::add(const DebugAppEvent& event) { set(&DebugState::debugAppModel, event.model); }

void DebugBloc::add(const DebugVPrintEvent& event) {
  update([&](DebugState& next) { appendBounded(next.vPrints, {event.text, clock_.nowMs()}); });
  saveVlogs();
}

void DebugBloc::add(const DebugLogEvent& event) {
  update([&](DebugState& next) { appendBounded(next.appNewLogs, event.log); });
}

void DebugBloc::add(const DebugAdEvent& event) {
  update([&given = event.model](DebugState& next) {
    replaceIfGiven(next.adModel.splashCached, given.splashCached);
    replaceIfGiven(next.adModel.splashCacheInfo, given.splashCacheInfo);
    replaceIfGiven(next.adModel.splashLoadState, given.splashLoadState);
    replaceIfGiven(next.adModel.interstitialCached, given.interstitialCached);
    replaceIfGiven(next.adModel.interstitialCacheInfo, given.interstitialCacheInfo);
    replaceIfGiven(next.adModel.interstitialLoadState, given.interstitialLoadState);
  });
}

void DebugBloc::add(const DebugAppStatusEvent& event) {
  update([&](DebugState& next) { next.appStatusModel.*event.step = clock_.nowMs(); });
}

void DebugBloc::add(const DebugAdInfoEvent& event) {
  set(&DebugState::splashWaitSeconds, event.splashWaitSeconds);
}

void DebugBloc::clearVPrints() {
  set(&DebugState::vPrints, {});
  saveVlogs();
}

void DebugBloc::clearNewLogs() { set(&DebugState::appNewLogs, {}); }

void DebugBloc::clearVlogs() { set(&DebugState::vlogs, {}); }

void DebugBloc::clearAppLogs() { set(&DebugState::appLogs, {}); }

void DebugBloc::stopQueryVpnMemory() {
  set(&DebugState::vpnMemory, qint64{0});
  set(&DebugState::vpnMemoryRunning, false);
}

void DebugBloc::appLogScreening(const QString& keyword) {
  QList<DebugAppLogModel> lines = state().appLogs;
  lines.removeIf([&](const DebugAppLogModel& line) {
    return keyword.isEmpty() || !line.message.contains(keyword, Qt::CaseInsensitive);
  });
  set(&DebugState::appScreeningLogs, lines);
}

void DebugBloc::updateDebugEnable(bool enable) { set(&DebugState::enableFunctionDebugging, enable); }

void DebugBloc::updateDebugUserInfoConfig(const api::UserLoginResponse& reply) {
  const api::UserConfig& user = reply.userConfig;
  const api::UserPermissions split = user.splitPermissions().value_or(api::UserPermissions{});
  update([&](DebugState& next) {
    next.debugAppFunctionModel = {.authorization = user.authorization,
                                  .token = user.token.value_or(""),
                                  .splitShow = split.visible.value_or(true),
                                  .splitAvailable = split.available.value_or(true),
                                  .accountRole = user.accountRole.value_or(""),
                                  .memberLevel = user.memberLevel.value_or(0),
                                  .upgradeInfo = reply.upgrade.has_value(),
                                  .deviceID = reply.deviceId.value_or(""),
                                  .ipCountryCode = user.ipCountryCode.value_or(""),
                                  .username = user.username.value_or(""),
                                  .accountId = user.accountId.value_or("")};
    next.functionDebuggingDataString = reply.toJson();
  });
}

void DebugBloc::updateDebugUserConfig(const DebugAppFunctionModel& account) {
  update([&](DebugState& next) {
    next.debugAppFunctionModel = account;
    next.functionDebuggingDataString = simulatedReply(account).toJson();
  });
}

void DebugBloc::saveVlogs() {
  QStringList texts;
  for (const DebugVlogModel& print : state().vPrints) texts += writeJsonText(print);
  preferences_.setDebugVlogs(texts);
}

}  // namespace tarvikvpn
