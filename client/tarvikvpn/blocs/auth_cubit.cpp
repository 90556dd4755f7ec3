/*
 * Runs the account's life: start, sign-in, refresh and sign-out. A reply from the cache, a login,
 * a guest login, a refresh or the debug text ends in initializeApplication, which spreads it over
 * the other blocs. The initialization_ gate is shut while initialize works, and whenInitialized
 * and onRefresh wait at it. session_ changes with each sign-in and each clearing of the account,
 * so that loadData can recognise an answer that comes too late.
 */
#include "client/tarvikvpn/blocs/auth_cubit.h"

#include "client/common/model_codec.h"
#include "client/tarvikvpn/blocs/admob_cubit.h"
#include "client/tarvikvpn/blocs/debug_bloc.h"
#include "client/tarvikvpn/blocs/error_bloc.h"
#include "client/tarvikvpn/blocs/location_cubit.h"
#include "client/tarvikvpn/blocs/my_app_cubit.h"
#include "client/tarvikvpn/blocs/split_cubit.h"
#include "client/tarvikvpn/blocs/user_cubit.h"
#include "client/tarvikvpn/blocs/vpn_bloc.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/repositories/auth_repository.h"
#include "client/tarvikvpn/repositories/preferences_repository.h"
#include "client/tarvikvpn/repositories/stat_repository.h"

namespace tarvikvpn {

using namespace std::chrono_literals;
using Step = DebugAppStatusModel;

AuthCubit::AuthCubit(const Uses& uses)
    : uses_(uses), initialization_(uses.tasks), logServiceStart_(uses.tasks.clock()) {
  // Lets the error bloc move the user to another page. The callback holds this cubit, so it must
  // not be called after the cubit is gone.
  uses_.err.onAccountState = [this](AuthGoPage page, std::optional<Failure> error) {
    goPage(page, {.error = std::move(error)});
  };
}

// A call made while another is still at work returns with initStarted_ untouched, because the gate
// is tested first.
Task<> AuthCubit::initialize() {
  // Once a run, as the root view asks; again only where the last one left no engine, which the failed
  // screen's "Try again" asks for, or after a refresh.
  if (!initialization_.isOpen() || (std::exchange(initStarted_, true) && uses_.vpn.engineRunning()))
    co_return;
  initialization_.shut();
  // Without a fingerprint nothing is set up, yet the gate still opens, so waiting tasks go on and
  // can ask whether the engine runs.
  if (uses_.app.loadFingerprint()) {
    uses_.debug.add(DebugAppStatusEvent{&Step::deviceInfoTime});
    co_await uses_.vpn.initial();
    uses_.debug.add(DebugAppStatusEvent{&Step::vpnInitTime});
    migrateOldAccount();
    if (const auto reply = cachedReply()) initializeApplication(*reply);
    uses_.debug.add(DebugAppStatusEvent{&Step::appInitTime});
    logServiceStart_.startOnce(2s,
                               [this] { uses_.app.startLoggerService(uses_.preferences.logApisInUse()); });
    uses_.stat.initial();
  }
  initialization_.open();
  // Lets a waiting splash go on when no configuration was installed, as on a start without a
  // cached reply.
  uses_.admob.initializationEnded();
}

Task<bool> AuthCubit::whenInitialized() {
  co_await initialization_.pass();
  co_return uses_.vpn.engineRunning();
}

void AuthCubit::migrateOldAccount() {
  const auto oldEmail = uses_.preferences.account();
  // An email already in the user key wins over the old account, so a migrated one is not written
  // again.
  if (oldEmail && uses_.preferences.userKey().value_or(UserKey{}).email.isEmpty()) {
    uses_.preferences.updateUserKey({.email = oldEmail});
  }
}

std::optional<api::UserLoginResponse> AuthCubit::cachedReply() {
  const auto stored = uses_.preferences.cacheData();
  if (!stored) return std::nullopt;
  const auto cache = readJsonText<CacheData>(*stored);
  if (!cache) {
    uses_.preferences.setCacheData("");
    return std::nullopt;
  }
  // The reply is kept as text inside the cache's own JSON, so it needs a second parse. An answer
  // that is not an object cannot be used.
  auto data = parseJson(cache->loginData);
  if (!data || !data->is_object()) return std::nullopt;
  // A new version is offered only on the service's present word.
  data->get_object().erase("upgrade");
  const auto reply = api::UserLoginResponse::fromJson(jsonText(*data));
  return reply ? std::optional(*reply) : std::nullopt;
}

void AuthCubit::saveCacheData(const QString& loginData) {
  uses_.preferences.setCacheData(writeJsonText(CacheData{uses_.tasks.clock().nowMs(), loginData}));
}

// Later steps read what earlier ones have set: the device id, the token, the API addresses.
void AuthCubit::initializeApplication(const api::UserLoginResponse& reply) {
  const api::UserConfig& user = reply.userConfig;
  const api::AppConfig& service = reply.appConfig;

  uses_.app.updateDeviceID(reply.deviceId.value_or(""));
  if (const auto split = user.splitPermissions()) uses_.split.updateSplitConfig(*split);
  uses_.user.updateUserConfig(user);
  if (reply.userData) uses_.user.updateUserDataList(*reply.userData);
  uses_.vpn.updateConfig({.authorization = user.authorization,
                          .routers = service.routers.value_or(QStringList()),
                          .directIps = service.directIps.value_or(QStringList()),
                          .directDomains = service.directDomains.value_or(QStringList()),
                          .groups = reply.groups,
                          .geoFiles = service.geoFiles,
                          .logApis = service.appLogUrls.value_or(QStringList())});

  // A copy, since the calls below change the app's state.
  const Fingerprint fingerprint = uses_.app.state().fingerprint;
  uses_.app.updateAppConfig(service);
  // With an installed ver of 12, an offer of 12 gives nothing and one of 13 is passed on. A cached
  // reply has had its offer removed, so it gives nothing.
  uses_.app.updateUpgrade(reply.upgrade && reply.upgrade->ver > fingerprint.ver ? reply.upgrade
                                                                                : std::nullopt);
  uses_.app.updateAnnounce(reply.announce);
  uses_.app.updateAdConfig(reply.adConfig);

  // Missing values become member level 0, an empty query path and an interval of 30 seconds.
  uses_.locations.updateGroups(reply.groups, user.memberLevel.value_or(0),
                               service.congestionQueryPath.value_or(""),
                               service.queryGroupCongestionIntervalSeconds.value_or(30));
  uses_.stat.setup(user.authorization, fingerprint, service.appStatUrl, user.accountId.value_or(""));
  uses_.admob.updateAdConfig(reply.adConfig ? reply.adConfig->topOn : std::nullopt);
  uses_.debug.updateDebugUserInfoConfig(reply);
}

void AuthCubit::acceptSignIn(const api::UserLoginResponse& reply) {
  // Counted before the reply is used, so a refresh still under way for the previous user is
  // dropped.
  ++session_;
  saveCacheData(reply.toJson());
  uses_.preferences.setAlreadyLogin(true);
  initializeApplication(reply);
}

Task<Result<>> AuthCubit::login(QString email, QString password, std::function<void()> onDone,
                                LoginOptions options) {
  // A copy, because the state may change while the request is awaited.
  const MyAppState device = uses_.app.state();
  const auto reply = co_await uses_.account.login(device.fingerprint, email, password, device.idsModel,
                                                  device.deviceInfoJson);
  if (!reply) {
    // With needRethrow, the failure goes to the caller alone; otherwise the error bloc hears of it
    // too.
    if (!options.needRethrow) uses_.err.add({.failure = reply.error(), .fromAccountForm = true});
    co_return std::unexpected(reply.error());
  }
  // Reached after success only, so a failed attempt leaves the stored email and password as they
  // were.
  uses_.preferences.updateUserKey({.email = email, .password = password});
  acceptSignIn(*reply);
  // Runs before the page is read below, so a page change made by the callback counts in the
  // choice.
  if (onDone) onDone();
  const bool backToHome = options.resetHome || state().page == AuthGoPage::home;
  announce({backToHome ? AuthGoPage::resetHome : AuthGoPage::ad, state().failure});
  co_return {};
}

Task<> AuthCubit::handleFastLogin() {
  uses_.overlay.show();
  const MyAppState device = uses_.app.state();
  const auto reply =
      co_await uses_.account.guestLogin(device.fingerprint, device.idsModel, device.deviceInfoJson);
  if (reply) acceptSignIn(*reply);
  // Comes before the outcome is split, so the busy ring ends on failure as well as on success.
  uses_.overlay.dismiss();
  if (!reply) co_return uses_.err.add({reply.error()});
  announce({AuthGoPage::ad, state().failure});
}

Task<std::optional<api::UserLoginResponse>> AuthCubit::loadData(QString authorization) {
  const qint64 session = session_;
  const MyAppState device = uses_.app.state();
  uses_.debug.add(DebugAppStatusEvent{&Step::refreshStartTime});
  const auto data = co_await uses_.account.loadData(device.fingerprint, authorization, device.idsModel);
  // A failure waits a second before it is reported. The session is compared after this pause, so a
  // sign-out during it counts too.
  if (!data) co_await uses_.tasks.sleep(1s);
  // A late answer must neither bring back the token of a user who has signed out, nor sign out the next one.
  if (session != session_) co_return std::nullopt;
  if (!data) {
    uses_.err.add({data.error()});
    co_return std::nullopt;
  }

  uses_.debug.add(DebugAppStatusEvent{&Step::refreshEndTime});
  // The next onRefresh sends the token stored here.
  uses_.preferences.setAuthorization(data->userConfig.authorization);
  const QString text = data->toJson();
  saveCacheData(text);
  // Read back from the saved text, so this run and a later start from the cache work from the same
  // data.
  const auto reply = api::UserLoginResponse::fromJson(text);
  co_return reply ? std::optional(*reply) : std::nullopt;
}

Task<bool> AuthCubit::onRefresh() {
  // Fresh data must not be overwritten by the cached reply.
  co_await initialization_.pass();
  // Allows the next initialize() to run even though the engine is running.
  initStarted_ = false;
  std::optional<api::UserLoginResponse> reply;
  if (const DebugState& debug = uses_.debug.state();
      debug.debugAppModel.debugMode && debug.enableFunctionDebugging) {
    // The service is not asked in this mode. If the debug text cannot be parsed, the reply stays
    // empty and the refresh returns false.
    if (auto simulated = api::UserLoginResponse::fromJson(debug.functionDebuggingDataString))
      reply = *simulated;
  } else if (const auto authorization = uses_.preferences.authorization()) {
    reply = co_await loadData(*authorization);
  }
  // A failed refresh leaves the settings in force untouched.
  if (reply) initializeApplication(*reply);
  co_return reply.has_value();
}

void AuthCubit::clearCache() {
  // Without this, a refresh still under way could store its token and reply again after they are
  // cleared below.
  ++session_;
  uses_.vpn.add(DisconnectVPN{});
  uses_.preferences.setCacheData("");
  uses_.preferences.setAuthorization("");
  uses_.preferences.setAlreadyLogin(false);
}

void AuthCubit::logout() { goPage(AuthGoPage::login); }

void AuthCubit::goPage(AuthGoPage page, const GoPageOptions& options) {
  if (options.clear) clearCache();
  // Without a new error the earlier failure is carried over, so a change of page does not erase
  // it.
  setState({page, options.error ? options.error : state().failure});
}

bool AuthCubit::checkAlreadyLogin() const { return uses_.preferences.alreadyLogin(); }

}  // namespace tarvikvpn
