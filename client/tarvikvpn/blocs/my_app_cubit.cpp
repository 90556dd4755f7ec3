#include "client/tarvikvpn/blocs/my_app_cubit.h"

#include <QDir>
#include <QSet>
#include <algorithm>

#include "client/common/debug_print.h"
#include "client/tarvikvpn/blocs/debug_bloc.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/user_cubit.h"
#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"
#include "client/tarvikvpn/utils/formater.h"

namespace tarvikvpn {
namespace {

constexpr qint64 kShortestStatusInterval = 600;
constexpr qint64 kLongestStatusInterval = 365 * 24 * 3600;

// The same set in another order does not count: the failover has given the stored list its order.
bool replacesStored(const QStringList& given, const std::optional<QStringList>& stored) {
  if (given.isEmpty()) return false;
  return !stored || QSet(given.begin(), given.end()) != QSet(stored->begin(), stored->end());
}

// What the user was doing when the app made this call; empty when that is unknown.
QString activityOf(const ApiStat& stat) {
  if (stat.queryPath == "sendVerifyCode" || stat.queryPath == "checkVerifyCode") {
    const json::value* type = stat.params.if_contains("type");
    if (!type) return "";
    if (*type == kVerifyRegistration) return "sign up";
    return *type == kVerifyPasswordChange ? "sync" : "";
  }
  if (stat.queryPath == "regist") return "sign up";
  return stat.queryPath == "login" || stat.queryPath == "guestLogin" ? "sign in" : "sync";
}

}  // namespace

MyAppCubit::MyAppCubit(const Uses& uses)
    : StateHolder({.fingerprint = {.timezone = uses.tasks.clock().now().offsetFromUtc()}}),
      uses_(uses),
      statusCheck_(uses.tasks.clock()) {
  uses_.account.apiStatListener = [this](ApiStat stat) { logApiAttempt(std::move(stat)); };
}

Result<> MyAppCubit::loadFingerprint() {
  const auto device = uses_.host.deviceInfo();
  if (!device) {
    const Failure failure{"-104", "The device information cannot be read."};
    debugPrint("_loadFingerprint error: " + failure.message);
    return std::unexpected(failure);
  }
  const PackageInfo package = uses_.host.packageInfo();
  const Fingerprint fingerprint{.packageName = package.packageName,
                                .platform = "desktop-windows",
                                .channel = "windows",
                                .version = package.version,
                                .ver = Formater::versionToNumber(package.version),
                                .deviceId = uses_.preferences.deviceId().value_or(""),
                                .deviceModel = device->productName,
                                .deviceOs = QString::number(device->majorVersion),
                                .timezone = uses_.tasks.clock().now().offsetFromUtc(),
                                .lang = uses_.preferences.localLanguageCode().value_or("en")};
  debugPrint("app channel ID:" + fingerprint.channel);
  debugPrint("Language: " + fingerprint.lang + "  Device ID:" + fingerprint.deviceId);
  update([&](MyAppState& next) {
    next.fingerprint = fingerprint;
    next.deviceInfoJson = "{}";
  });
  return {};
}

void MyAppCubit::updateDeviceID(const QString& deviceId) {
  if (deviceId.isEmpty()) return;
  update([&](MyAppState& next) { next.fingerprint.deviceId = deviceId; });
  uses_.preferences.setDeviceId(deviceId);
}

void MyAppCubit::updateAppConfig(const api::AppConfig& config) {
  set(&MyAppState::appConfig, config);
  if (config.apis && replacesStored(*config.apis, uses_.preferences.appApis())) {
    uses_.preferences.setAppApis(*config.apis);
  }
  if (config.appLogUrls) startLoggerService(*config.appLogUrls);
  restartStatusCheck(config.statusIntervalSeconds);
}

void MyAppCubit::updateUpgrade(const std::optional<api::Upgrade>& upgrade) {
  set(&MyAppState::upgrade, upgrade.value_or(api::Upgrade{.forced = true}));
}

void MyAppCubit::updateAnnounce(const std::optional<api::Announce>& announce) {
  if (announce) set(&MyAppState::announce, announce);
}

void MyAppCubit::updateAdConfig(const std::optional<api::AdConfig>& config) {
  if (config) set(&MyAppState::adConfig, config);
}

void MyAppCubit::restartStatusCheck(qint64 intervalSeconds) {
  if (statusCheck_.active() && intervalSeconds == statusIntervalSeconds_) return;
  statusCheck_.stop();
  if (intervalSeconds <= 0) return;
  statusIntervalSeconds_ = std::clamp(intervalSeconds, kShortestStatusInterval, kLongestStatusInterval);
  statusCheck_.startPeriodic(std::chrono::seconds(statusIntervalSeconds_), [this] { checkStatus(); });
}

Task<> MyAppCubit::checkStatus() {
  const auto authorization = uses_.preferences.authorization();
  if (!authorization) co_return;
  const auto status = co_await uses_.account.checkStatus(state().fingerprint, *authorization);
  if (status) co_return;
  const Failure& failure = status.error();
  debugPrint("checkStatus error: " + failure.code);
  if (failure.code == "1002" || failure.code == "2002" || failure.code == "2006") statusCheck_.stop();
  uses_.err.add({.failure = failure, .showToast = false});
}

Task<> MyAppCubit::startLoggerService(QStringList addresses) {
  if (replacesStored(addresses, uses_.preferences.logApis())) uses_.preferences.setLogApis(addresses);
  QDir().mkpath(uses_.settings.profileDir);
  const QString error = co_await uses_.engine.startLoggerService({.machineId = state().fingerprint.deviceId,
                                                                  .apiUrls = ApiUrls::listOf(addresses),
                                                                  .storeFileDir = uses_.settings.profileDir});
  if (!error.isEmpty()) debugPrint("start logger service fail:" + error);
}

Task<> MyAppCubit::stopLoggerService() {
  const QString error = co_await uses_.engine.stopLoggerService();
  if (!error.isEmpty()) debugPrint("stop logger service fail:" + error);
}

void MyAppCubit::close() {
  statusCheck_.stop();
  stopLoggerService();
}

Task<> MyAppCubit::sendLog(LogType type, json::object fields, QString level, QString message) {
  if (type == LogType::proxyConnector) uses_.debug.add(DebugVPrintEvent{jsonText(fields)});
  const Log log = Log::of(type, std::move(fields), level, message);
  uses_.debug.add(DebugLogEvent{log});
  const QString error = co_await uses_.engine.sendLog(log);
  if (!error.isEmpty()) debugPrint("send log fail:" + error);
}

void MyAppCubit::logApiAttempt(ApiStat stat) {
  stat.username = uses_.user.state().userConfig.username.value_or("");
  const QString activity = activityOf(stat);
  const QString message = activity.isEmpty() ? activity : activity + (stat.success ? " success" : " fail");
  sendLog(LogType::account, stat.toMap(uses_.tasks.clock().now()),
          stat.success || activity.isEmpty() ? "info" : "error", message);
}

}  // namespace tarvikvpn
