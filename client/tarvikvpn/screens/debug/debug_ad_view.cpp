#include "client/tarvikvpn/screens/debug/debug_ad_view.h"

#include "client/tarvikvpn/root/app_root.h"

namespace tarvikvpn {
namespace {

QString flag(const std::optional<bool>& value) { return value ? QString(*value ? "true" : "false") : "null"; }

}  // namespace

DebugAdView::DebugAdView(const ScreenContext& context) : Screen(context, "screens/debug/DebugAdView.qml") {
  watch({&blocs().debug});
}

QStringList DebugAdView::interstitial() const {
  const DebugAdModel& ad = blocs().debug.state().adModel;
  return {"当前是否有插屏缓存广告缓存：" + flag(ad.interstitialCached),
          "当前是否有插屏缓存广告缓存信息：\n" + ad.interstitialCacheInfo.value_or("null")};
}

QStringList DebugAdView::splash() const {
  const DebugAdModel& ad = blocs().debug.state().adModel;
  return {"当前是否有开屏缓存广告缓存：" + flag(ad.splashCached),
          "当前是否有开屏缓存广告缓存信息：\n" + ad.splashCacheInfo.value_or("null")};
}

bool DebugAdView::interstitialLoading() const {
  return blocs().debug.state().adModel.interstitialLoadState == DebugAdLoadState::loading;
}

bool DebugAdView::splashLoading() const {
  return blocs().debug.state().adModel.splashLoadState == DebugAdLoadState::loading;
}

void DebugAdView::queryInterstitial() {
  const auto placement = blocs().admob.state().queryInterstitialAdUnit();
  if (!placement) return;
  AdRepository& ads = root().repositories.ad;
  const bool cached = ads.interstitialAdIsReady(placement->adId);
  blocs().debug.add(DebugAdEvent{
      {.interstitialCached = cached, .interstitialCacheInfo = ads.getInterstitialAds(placement->adId)}});
}

void DebugAdView::showInterstitial() {
  if (!blocs().admob.state().queryInterstitialAdUnit()) return;
  blocs().debug.add(DebugAdEvent{{.interstitialLoadState = DebugAdLoadState::loading}});
  blocs().admob.tryShowInterstitial();
}

void DebugAdView::querySplash() {
  const auto placement = blocs().admob.state().querySplashAdUnit();
  if (!placement) return;
  AdRepository& ads = root().repositories.ad;
  const bool cached = ads.splashAdIsReady(placement->adId);
  blocs().debug.add(
      DebugAdEvent{{.splashCached = cached, .splashCacheInfo = ads.getSplashValidAds(placement->adId)}});
}

void DebugAdView::loadSplash() {
  blocs().debug.add(DebugAdEvent{{.splashLoadState = DebugAdLoadState::loading}});
  blocs().admob.tryLoadSplash();
}

}  // namespace tarvikvpn
