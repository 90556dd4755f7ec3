/*
 * Decides when splash, interstitial, native and banner ads are loaded and shown. A flow looks up
 * its placement in the state, then shows the ad if the repository has it ready, or else starts a
 * load; all but the banner also compare the placement's mode with the VPN connection. For splash
 * and interstitial, a second, polling task watches a finished flag against a time limit. Their
 * last load and its mode are kept by placement id in adStatModels_.
 */
#include "client/tarvikvpn/blocs/admob_cubit.h"

#include "client/common/debug_print.h"
#include "client/tarvikvpn/blocs/debug_bloc.h"
#include "client/tarvikvpn/repositories/ad_repository.h"

namespace tarvikvpn {
namespace {

using namespace std::chrono_literals;

// In seconds.
double waitLimit(const api::ToponAdPlacement& placement) {
  // A missing, zero or negative timeout gives 10 seconds, and a timeout of 5 gives 5. The result
  // is never below 1, so it can be divided by.
  return placement.timeout.value_or(0) < 1 ? 10 : static_cast<double>(*placement.timeout);
}

AdStatModel::Mode modeOf(const api::ToponAdPlacement& placement) {
  // Three cases: absent gives no mode, true the connected one, false the disconnected one.
  if (!placement.unbounded) return AdStatModel::noMode;
  return *placement.unbounded ? AdStatModel::whileConnected : AdStatModel::whileDisconnected;
}

}  // namespace

AdmobCubit::AdmobCubit(TaskScope& tasks, AdRepository& ads, DebugBloc& debug,
                       std::function<bool()> vpnConnected)
    : tasks_(tasks), ads_(ads), debug_(debug), vpnConnected_(std::move(vpnConnected)), configured_(tasks) {
  configured_.shut();
}

void AdmobCubit::updateAdConfig(const std::optional<api::Topon>&) { installConfig({}); }

void AdmobCubit::installConfig(api::Topon config) {
  set(&AdmobState::config, std::move(config));
  configured_.open();
}

bool AdmobCubit::adConfigAndVPNStatusMatch(const api::ToponAdPlacement& placement) const {
  // An absent value equals neither true nor false, so a placement without one never matches.
  return placement.unbounded == vpnConnected_();
}

// Records the load that is about to be made, or why it must not be.
bool AdmobCubit::prepareLoad(const api::ToponAdPlacement& placement) {
  if (!adConfigAndVPNStatusMatch(placement)) {
    updateAdInfo(placement.adId, AdStatModel::wrongMode);
    return false;
  }
  // A repeated load keeps the earlier record's trigger and error code, and renews its time and
  // mode.
  AdStatModel record = adStatModels_.value(placement.adId, {.type = placement.type});
  record.loadTime = tasks_.clock().nowMs();
  record.driftAd = modeOf(placement);
  adStatModels_.insert(placement.adId, record);
  return true;
}

std::optional<AdStatModel> AdmobCubit::adStatModel(const QString& placementId) const {
  return adStatModels_.contains(placementId) ? std::optional(adStatModels_[placementId]) : std::nullopt;
}

void AdmobCubit::updateAdInfo(const QString& placementId, AdStatModel::ErrorCode errCode) {
  const auto record = adStatModels_.find(placementId);
  // Only prepareLoad creates records, so an update for a placement that was never loaded is
  // dropped.
  if (record == adStatModels_.end()) return;
  record->trigger = AdStatModel::noMode;
  if (const auto placement = state().queryAdUnitByPlacementID(placementId)) {
    // An absent value counts as disconnected here, while modeOf gives no mode for it.
    record->trigger =
        placement->unbounded == true ? AdStatModel::whileConnected : AdStatModel::whileDisconnected;
  }
  record->showErrorCode = errCode;
}

Task<bool> AdmobCubit::tryShowSplash() {
  co_await configured_.pass();
  const auto placement = state().querySplashAdUnit();
  // showSplashAd stands last because it acts: it must run only for a matching placement, with no
  // interstitial still unfinished.
  const bool started =
      placement && adConfigAndVPNStatusMatch(*placement) && interstitialFinished_ && showSplashAd(*placement);
  // With nothing started, this lets querySplashAdShowState end at its first tick instead of
  // waiting for the limit.
  splashFinished_ = !started;
  co_return started;
}

bool AdmobCubit::showSplashAd(const api::ToponAdPlacement& placement) {
  const QString& id = placement.adId;
  if (!ads_.splashAdIsReady(id)) return tryLoadSplash();
  debugPrint("splash ad status: " + ads_.checkSplashLoadStatus(id) +
             ", available: " + ads_.getSplashValidAds(id));
  ads_.showSplashAd(id);
  return true;
}

bool AdmobCubit::tryLoadSplash() {
  const auto placement = state().querySplashAdUnit();
  if (!placement || !prepareLoad(*placement)) return false;
  ads_.loadSplashAd(placement->adId, placement->timeout);
  return true;
}

Task<bool> AdmobCubit::querySplashAdShowState() {
  const auto placement = state().querySplashAdUnit();
  if (!placement) co_return true;
  updateSplashWaitingTimeValue(*placement, 0);
  for (qint64 tick = 1;; ++tick) {
    co_await tasks_.sleep(100ms);
    // Dividing a whole count avoids the error that repeated adding of 0.1 would build up: tick 100
    // is exactly 10 seconds.
    const double seconds = static_cast<double>(tick) / 10;
    updateSplashWaitingTimeValue(*placement, seconds);
    // Tested before the finished flag, so an ad that finishes on the last tick still counts as
    // timed out.
    if (seconds >= waitLimit(*placement)) {
      updateAdInfo(placement->adId, AdStatModel::waitTimedOut);
      co_return true;
    }
    if (splashFinished_) {
      // Passing the limit as the time makes the share jump to 1.
      updateSplashWaitingTimeValue(*placement, waitLimit(*placement));
      co_return true;
    }
  }
}

// The state gets a share and the debug bloc gets seconds: with a limit of 10, 2.5 seconds is
// stored as 0.25.
void AdmobCubit::updateSplashWaitingTimeValue(const api::ToponAdPlacement& placement, double seconds) {
  set(&AdmobState::splashWaitingTimeValue, seconds / waitLimit(placement));
  debug_.add(DebugAdInfoEvent{seconds});
}

bool AdmobCubit::tryShowInterstitial() {
  const auto placement = state().queryInterstitialAdUnit();
  if (!placement) return false;

  // An ad that was loaded before the placement changed its mode may still be shown in the old one.
  const AdStatModel::Mode loadedFor = adStatModels_.value(placement->adId).driftAd;
  // Say an ad was loaded for the disconnected mode and its placement has since become unbounded.
  // With the VPN off it is shown here. With the VPN on, the general match below succeeds, but
  // showInterstitialAd turns down the ad if it is ready.
  if (loadedFor == AdStatModel::whileDisconnected && placement->unbounded == true && !vpnConnected_()) {
    return showInterstitialAd(*placement);
  }
  if (loadedFor == AdStatModel::whileConnected && placement->unbounded == false) {
    return vpnConnected_() && showInterstitialAd(*placement);
  }

  if (adConfigAndVPNStatusMatch(*placement)) return showInterstitialAd(*placement);
  // No ad will come, so queryInterShowState may end after its first second.
  interstitialFinished_ = true;
  updateAdInfo(placement->adId, AdStatModel::wrongMode);
  return false;
}

bool AdmobCubit::showInterstitialAd(const api::ToponAdPlacement& placement) {
  interstitialWaitOver_ = false;
  interstitialFinished_ = false;
  const bool ready = ads_.interstitialAdIsReady(placement.adId);
  debugPrint("interstitial ads available: " + ads_.getInterstitialAds(placement.adId));
  // The load makes its own mode check in prepareLoad; the checks below concern an ad that is
  // already there.
  if (!ready) return tryLoadInterstitial();

  const AdStatModel::Mode loadedFor = adStatModels_.value(placement.adId).driftAd;
  const bool unbounded = placement.unbounded == true;
  if (loadedFor == AdStatModel::whileConnected && !unbounded && !vpnConnected_()) return false;
  if (loadedFor == AdStatModel::whileDisconnected && unbounded && vpnConnected_()) return false;
  ads_.showInterstitialAd(placement.adId);
  return true;
}

bool AdmobCubit::tryLoadInterstitial() {
  const auto placement = state().queryInterstitialAdUnit();
  if (!placement) return false;
  if (!prepareLoad(*placement)) {
    interstitialFinished_ = true;
    return false;
  }
  ads_.loadInterstitialAd(placement->adId);
  return true;
}

Task<bool> AdmobCubit::queryInterShowState(std::function<void(bool)> onResult) {
  const auto placement = state().queryInterstitialAdUnit();
  set(&AdmobState::interWaitingTimeValue, 0);
  if (!placement) co_return true;
  const double limit = waitLimit(*placement);
  for (double seconds = 1;; ++seconds) {
    co_await tasks_.sleep(1s);
    set(&AdmobState::interWaitingTimeValue, seconds / limit);
    // Hears the flag as it stood before this second is judged. With a limit of 3 and no ad
    // finishing, a fresh wait reports false, false, false and then true.
    onResult(interstitialWaitOver_);
    if (seconds >= limit) {
      // The timeout is recorded only when the wait was not already marked as over.
      if (!std::exchange(interstitialWaitOver_, true))
        updateAdInfo(placement->adId, AdStatModel::waitTimedOut);
      onResult(true);
      co_return true;
    }
    if (interstitialFinished_) {
      set(&AdmobState::interWaitingTimeValue, 1);
      // onResult is not told of this early end; the caller learns of it when the task completes.
      interstitialWaitOver_ = true;
      co_return true;
    }
  }
}

void AdmobCubit::tryLoadNativeAd() {
  const auto placement = state().queryNativeAdUnit();
  if (!placement || !adConfigAndVPNStatusMatch(*placement)) return;
  // Starting a load leaves the ready flag alone; a later call that finds the ad ready sets it.
  if (!ads_.nativeAdIsReady(placement->adId)) return ads_.loadNativeAd(placement->adId);
  // Two states, so that the view is rebuilt for the new ad even when it showed one before.
  closeNativeAd();
  set(&AdmobState::nativeAdIsReady, true);
}

void AdmobCubit::closeNativeAd() { set(&AdmobState::nativeAdIsReady, false); }

void AdmobCubit::tryLoadBannerAd() {
  const auto placement = state().queryBannerAdUnit();
  if (!placement) return;
  // The VPN connection plays no part for a banner.
  if (!ads_.bannerAdIsReady(placement->adId)) return ads_.loadBannerAd(placement->adId);
  set(&AdmobState::bannerAdIsReady, true);
}

bool AdmobCubit::showsView(AdKind kind) const {
  if (!state().isAvailable()) return false;
  // Kinds other than banner and native have no view here, and give false.
  return kind == AdKind::banner ? state().bannerAdIsReady : kind == AdKind::native && state().nativeAdIsReady;
}

QQuickItem* AdmobCubit::createView(AdKind kind, const AdViewLayout& layout) {
  if (!showsView(kind)) return nullptr;
  return ads_.createView(
      kind, kind == AdKind::banner ? state().adBannerPlacementID() : state().nativeAdPlacementID(), layout);
}

}  // namespace tarvikvpn
