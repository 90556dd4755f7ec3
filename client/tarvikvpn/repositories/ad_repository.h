// The ad plug-in, with the settings that the app loads each kind of ad with.
#pragma once

#include <optional>

#include "client/tarvikvpn/host/ad_plugin.h"

namespace tarvikvpn {

class AdRepository {
 public:
  explicit AdRepository(AdPlugin& plugin) : plugin_(plugin) {}

  void loadSplashAd(const QString& id, std::optional<qint64> timeout);
  void showSplashAd(const QString& id) { plugin_.show(AdKind::splash, id); }
  bool splashAdIsReady(const QString& id) { return plugin_.isReady(AdKind::splash, id); }
  QString checkSplashLoadStatus(const QString& id) { return plugin_.loadStatus(AdKind::splash, id); }
  QString getSplashValidAds(const QString& id) { return plugin_.validAds(AdKind::splash, id); }

  void loadInterstitialAd(const QString& id);
  void showInterstitialAd(const QString& id) { plugin_.show(AdKind::interstitial, id); }
  bool interstitialAdIsReady(const QString& id) { return plugin_.isReady(AdKind::interstitial, id); }
  QString getInterstitialAds(const QString& id) { return plugin_.validAds(AdKind::interstitial, id); }

  void loadNativeAd(const QString& id);
  bool nativeAdIsReady(const QString& id) { return plugin_.isReady(AdKind::native, id); }

  void loadBannerAd(const QString& id);
  bool bannerAdIsReady(const QString& id) { return plugin_.isReady(AdKind::banner, id); }

  // The plug-in's view of a ready banner or native ad, owned by the caller, or null.
  QQuickItem* createView(AdKind kind, const QString& id, const AdViewLayout& layout) {
    return plugin_.createView(kind, id, layout);
  }

 private:
  AdPlugin& plugin_;
};

}  // namespace tarvikvpn
