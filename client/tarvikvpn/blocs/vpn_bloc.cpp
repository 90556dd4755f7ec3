/*
 * Numbers every connect and disconnect with commandReqId_, and lets a coroutine that resumes under
 * an older number give up, so overlapping commands need no lock. The engine's four streams feed
 * the handlers, which write VpnState; queryVpnDisconnected in turn watches that state rather than
 * the engine to learn that a tunnel is down. updateConfig has to come before a connect, since a
 * connect without routers ends at once. Connect results take a path of their own: they are logged
 * first, and then shown as errors if they failed.
 */
#include "client/tarvikvpn/blocs/vpn_bloc.h"

#include <QScopeGuard>
#include <QUrl>
#include <algorithm>

#include "client/common/debug_print.h"
#include "client/tarvikvpn/blocs/admob_cubit.h"
#include "client/tarvikvpn/blocs/debug_bloc.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/blocs/split_cubit.h"
#include "client/tarvikvpn/blocs/user_cubit.h"
#include "client/tarvikvpn/models/stats.h"
#include "client/tarvikvpn/repositories/vpn_repository.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

// With the count below, the engine gets 20 x 200 ms = 4 seconds after its disconnect call to
// report `disconnected`.
constexpr Duration kDisconnectCheckInterval = 200ms;
constexpr int kDisconnectChecks = 20;

// The engine's code for a refusal by the router API, whose own code is in the last router attempt.
constexpr char kRouterServerError[] = "1002";

// These refusals mean that the account data are out of date: the home screen says so and reloads them.
bool asksForReload(const QString& code) {
  return code == "50003" || code == "52001" || code == "52004" || code == "52008";
}

// Samples are requested once a second, so the growth of a total serves as its rate: 5000 to 5800
// gives 800. After a restart of the totals, 5000 to 300 gives 300, not a negative number. An
// unchanged total keeps the previous rate.
qint64 rate(qint64 total, qint64 lastTotal, qint64 lastRate) {
  if (total == lastTotal) return lastRate;
  // The totals start again with each new proxy core.
  return total > lastTotal ? total - lastTotal : total;
}

}  // namespace

// The handlers hold a bare `this`, so none may run once the bloc is gone; close() shuts the same
// four streams.
VpnBloc::VpnBloc(const Uses& uses) : uses_(uses), speedTimer_(uses.tasks.clock()) {
  VpnRepository& engine = uses_.engine;
  engine.onWindowsVpnStatusChange.listen([this](OstrelXStatus status) { handleStatus(status); });
  engine.onWindowsVpnConnectResultChange.listen([this](const auto& result) { handleConnectResult(result); });
  engine.onWindowsNetworkSpeedChange.listen([this](const auto& sample) { handleTraffic(sample); });
  engine.onWindowsVpnNetworkStatusChanged.listen([this](auto status) { handleNetworkStatus(status); });
}

void VpnBloc::close() {
  uses_.engine.onWindowsVpnStatusChange.close();
  uses_.engine.onWindowsVpnConnectResultChange.close();
  uses_.engine.onWindowsNetworkSpeedChange.close();
  uses_.engine.onWindowsVpnNetworkStatusChanged.close();
  speedTimer_.stop();
}

Task<> VpnBloc::initial() {
  co_await uses_.engine.init();
  co_await uses_.engine.queryCurrentStatus();
}

bool VpnBloc::engineRunning() const { return uses_.engine.engineRunning(); }

void VpnBloc::updateConfig(VpnConfig config) {
  // Only config_ may be read from here on, as `config` has been moved from.
  config_ = std::move(config);
  // The service itself stays reachable when the tunnel is not.
  for (const QString& address : config_.logApis + uses_.settings.apiBaseUrls) {
    if (const QString host = QUrl(address).host(); !host.isEmpty()) config_.directDomains += host;
  }
  config_.directDomains.removeDuplicates();

  // Not awaited: the new config counts at once, and a failed download is only printed.
  uses_.engine
      .geoFileDownloaderStart({.assetFilePaths = uses_.engine.getGeoFilePaths(),
                               .storeFileDir = uses_.engine.windowsAssetsPath(),
                               .downloadGeoFiles = config_.geoFiles})
      .then([](const QString& error) {
        if (!error.isEmpty()) debugPrint(error);
      });
}

void VpnBloc::add(const ConnectVPN& event) {
  runConnect(event, ++commandReqId_);
  set(&VpnState::useSplit, event.useSplit);
}

void VpnBloc::add(const DisconnectVPN&) {
  // The new number also makes a connect in progress stale, and connectPending() false with it.
  queryVpnDisconnected(++commandReqId_);
  set(&VpnState::useSplit, false);
}

void VpnBloc::add(const UpdateError& event) {
  // A field left out of the event is an empty Failure, so UpdateError{} clears both, and setting
  // one clears the other.
  update([&](VpnState& next) {
    next.connectError = event.connectError;
    next.serverError = event.serverError;
  });
}

void VpnBloc::add(const VpnRequestAuthorizeEvent& event) {
  set(&VpnState::requestVpnAuthorize, event.requestVpnAuthorize);
}

// The event is a copy because it has to outlive the sleep.
Task<> VpnBloc::addLater(VpnRequestAuthorizeEvent event, Duration delay) {
  co_await uses_.tasks.sleep(delay);
  add(event);
}

Task<> VpnBloc::runConnect(ConnectVPN event, qint64 id) {
  // From the first command on, a status report may be that command's own effect and must not start
  // the permission step.
  checkOtherVpnOnStatus_ = false;
  if (config_.routers.isEmpty()) co_return;
  pendingConnect_ = id;
  // Runs on every way out, but clears only its own mark: when command 5 ends after 6 has begun,
  // the mark of 6 stays.
  const auto ended = qScopeGuard([this, id] {
    if (pendingConnect_ == id) pendingConnect_.reset();
  });

  // The old tunnel goes down first. This wait also returns when a newer command arrives, hence the
  // check after it.
  if (state().status != OstrelXStatus::disconnected) co_await queryVpnDisconnected(id);
  if (id != commandReqId_) co_return;
  // Drops the offline mark and count that the previous tunnel left behind.
  updateOnline(true);
  // A copy, so the function stays alive while it is awaited even if the hooks are replaced
  // meanwhile.
  if (const auto beforeConnect = hooks.beforeConnectTrigger) {
    if (!co_await beforeConnect()) co_return;
  }
  const auto socksPort = uses_.engine.getUnusePort();
  // The hook may have taken long, so the number is checked again; nothing suspends between here
  // and the call to the engine.
  if (id != commandReqId_) co_return;
  // The bridge reports `connecting` at once, or `configError` when there is no model.
  co_await uses_.engine.connect(socksPort ? std::optional(connectModel(event, *socksPort)) : std::nullopt);
}

Task<> VpnBloc::queryVpnDisconnected(qint64 id) {
  checkOtherVpnOnStatus_ = false;
  co_await uses_.engine.disconnect();
  for (int check = 0; check < kDisconnectChecks; ++check) {
    co_await uses_.tasks.sleep(kDisconnectCheckInterval);
    // The status is the one handleStatus stored. A newer command ends the wait without touching
    // the state, which is then that command's to change.
    if (id != commandReqId_ || state().status == OstrelXStatus::disconnected) co_return;
  }
  // The engine does not confirm, and the switch must not stay stuck.
  speedTimer_.stop();
  set(&VpnState::status, OstrelXStatus::disconnected);
  updateOnline(true);
}

// The start id joins the group's id and the time in milliseconds. The id lets handleConnectResult
// find the group again, whatever was chosen since; the time tells two starts of one group apart.
WindowsConnectModel VpnBloc::connectModel(const ConnectVPN& event, quint16 socksPort) const {
  const Fingerprint& device = event.fingerprint;
  return {
      .startId = event.group.id + ConnectResultModel::kStartIdSeparator +
                 QString::number(uses_.tasks.clock().nowMs()),
      .assetDir = uses_.engine.windowsAssetsPath(),
      .storeFileDir = uses_.engine.dataFolder(),
      .routerApiUrls = RouteApis::listOf(config_.routers),
      .routerHttpPostData = {.platform = device.platform,
                             .channel = device.channel,
                             .appVer = device.ver,
                             .lang = device.lang,
                             .deviceid = device.deviceId,
                             .authorization = config_.authorization,
                             .groupParam = event.group.param},
      .directIps = config_.directIps,
      .directDomains = config_.directDomains,
      .socksPort = socksPort,
      .proxyServiceStartOptions = {.logFilePath = uses_.engine.getLogFilePath(),
                                   .networkStatusDetect = {.checkUrls =
                                                               uses_.settings.networkCheckUrls.join(',')}},
      .scriptSource = event.scriptSource.value_or(""),
  };
}

// The new status is stored last, so the code and hooks before that still see the old one. This is
// how a repeated `connected` is kept from running afterConnectTrigger twice.
void VpnBloc::handleStatus(OstrelXStatus status) {
  if (checkOtherVpnOnStatus_) killOtherVpn(status);
  if (status == OstrelXStatus::connected) {
    if (!speedTimer_.active())
      speedTimer_.startPeriodic(1s, [this] { uses_.engine.queryWindowsNetworkSpeed(); });
    if (!state().connected() && hooks.afterConnectTrigger) hooks.afterConnectTrigger();
  } else if (status == OstrelXStatus::disconnected) {
    speedTimer_.stop();
    // Runs on each `disconnected` report, also during a change of location; connectPending() tells
    // the two apart.
    if (hooks.afterDisconnectedTrigger) hooks.afterDisconnectedTrigger();
    updateLocalOnline(true);
  }
  set(&VpnState::status, status);
}

// Stops nothing itself. A tunnel that is already up needs no permission step, so only the flag is
// set; a status between the two leaves killVpn unset for a later report to decide.
void VpnBloc::killOtherVpn(OstrelXStatus status) {
  if (status == OstrelXStatus::connected) set(&VpnState::killVpn, true);
  if (status == OstrelXStatus::disconnected) vpnPermissionsAuthorize();
}

// A desktop has no permission to ask for, so the request is granted as it is made.
void VpnBloc::vpnPermissionsAuthorize() {
  uses_.debug.add(DebugAppStatusEvent{&DebugAppStatusModel::ignitionStartTime});
  // The request is a pulse: killVpn is set while it is up, and the state ends with the request
  // down again.
  add(VpnRequestAuthorizeEvent{true});
  set(&VpnState::killVpn, true);
  add(VpnRequestAuthorizeEvent{false});
}

void VpnBloc::handleNetworkStatus(OstrelXNetworkStatus status) {
  switch (status) {
    case OstrelXNetworkStatus::online:
      updateOnline(true);
      updateLocalOnline(true);
      break;
    case OstrelXNetworkStatus::proxyOffline:
      // Counts reports in a row, as `online` sets the count back to 0. The local mark stays as it
      // is, since only the tunnel fails.
      updateOnline(false, state().offlineCount + 1);
      break;
    case OstrelXNetworkStatus::offline:
      updateLocalOnline(false, state().localOfflineCount + 1);
      // Without a count this one returns to 0: two proxyOffline reports and then an offline one
      // leave offlineCount 0 and localOfflineCount 1.
      updateOnline(false);
      break;
  }
}

void VpnBloc::updateOnline(bool online, qint64 offlineCount) {
  update([&](VpnState& next) {
    next.online = online;
    next.offlineCount = offlineCount;
  });
}

void VpnBloc::updateLocalOnline(bool online, qint64 offlineCount) {
  update([&](VpnState& next) {
    next.localOnline = online;
    next.localOfflineCount = offlineCount;
  });
}

void VpnBloc::handleTraffic(const WindowsNetworkSpeed& sample) {
  update([&](VpnState& next) {
    const WindowsNetworkSpeed last = std::exchange(next.lastWindowsNetworkSpeed, sample);
    WindowsNetworkSpeed& speed = next.windowsNetworkSpeed;
    // Both old rates are read before the assignment replaces them.
    speed = {rate(sample.downlink, last.downlink, speed.downlink),
             rate(sample.uplink, last.uplink, speed.uplink)};
  });
}

Task<> VpnBloc::handleConnectResult(ConnectResultModel result) {
  const QList<api::Group>& groups = config_.groups.normal.list;
  const QString groupId = result.groupId();
  const auto found = std::ranges::find(groups, groupId, &api::Group::id);
  // Copied out of the list, because updateConfig may replace config_ during the upload below. An
  // empty id or a group no longer listed gives none.
  const auto group = groupId.isEmpty() || found == groups.end() ? std::nullopt : std::optional(*found);

  add(UpdateError{});
  if (const auto placement = uses_.admob.state().queryInterstitialAdUnit())
    uses_.admob.updateAdInfo(placement->adId);
  // The errors cleared above are set anew only after the log has been sent.
  co_await uploadVpnLogs(result, group);
  // An unset `success` counts as a failure, here and in the log.
  if (result.success == true) co_return;

  // Group code "us" with error "1002" gives "us-1002"; without a group it is "null-1002".
  const QString code = (group ? group->code : "null") + '-' + result.errorCode.value_or("");
  add(UpdateError{.connectError = {code, result.errorMessage.value_or("")}});
  handleVpnError(result);
}

Task<> VpnBloc::uploadVpnLogs(ConnectResultModel result, std::optional<api::Group> group) {
  const QString geoData = co_await uses_.engine.geoFileDownloaderInfo();
  // Read after the await above, so that the record shows the state of one moment.
  const api::UserConfig& user = uses_.user.state().userConfig;
  const MyAppState& app = uses_.app.state();
  const ProxyConnectorStat stat{
      .username = user.username.value_or(""),
      .connectResultModel = result.toJson(),
      .group = group,
      .splitModel =
          SplitModel{.enable = uses_.split.state().enabled,
                     .packages = uses_.split.state().selected,
                     .available = user.splitPermissions().value_or(api::UserPermissions{}).available},
      .fingerprint = app.fingerprint.toMap(),
      .ipCountryCode = user.ipCountryCode.value_or(""),
      .geoData = geoData,
      .scriptSource = app.appConfig.connPolicyScript,
  };
  const bool success = result.success == true;
  co_await uses_.app.sendLog(LogType::proxyConnector, stat.toMap(uses_.tasks.clock().now()),
                             success ? "info" : "error", success ? "connect success" : "connect fail");
}

void VpnBloc::handleVpnError(const ConnectResultModel& result) {
  if (!result.errorCode.value_or("").startsWith(kRouterServerError)) return;
  // Without a server code in the last attempt, the connectError already set remains the only
  // message.
  if (!result.routers || result.routers->isEmpty() || !result.routers->last().serverErrorCode) return;
  const Routers& last = result.routers->last();
  const Failure refusal{*last.serverErrorCode, last.serverErrorMessage.value_or("")};
  if (asksForReload(refusal.code)) {
    // This also empties the connectError just set, so the alert replaces the text under the
    // switch; in the other branch that text stays.
    add(UpdateError{.serverError = refusal});
  } else {
    uses_.err.add({refusal});
  }
}

}  // namespace tarvikvpn
