#include "client/tarvikvpn/repositories/ad_repository.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

// With a time-out of its own the app does the waiting, and the plug-in must not give up first.
void AdRepository::loadSplashAd(const QString& id, std::optional<qint64> timeout) {
  plugin_.load(AdKind::splash, id, {.tolerateTimeout = timeout.value_or(0) < 1 ? 10s : 10000s});
}

void AdRepository::loadInterstitialAd(const QString& id) {
  plugin_.load(AdKind::interstitial, id, {.useRewardedVideoAsInterstitial = true});
}

void AdRepository::loadNativeAd(const QString& id) {
  plugin_.load(AdKind::native, id, {.frame = QRect(0, 0, 375, 375), .adaptiveHeight = true});
}

void AdRepository::loadBannerAd(const QString& id) {
  plugin_.load(AdKind::banner, id, {.frame = QRect(0, 0, 320, 80), .adaptiveWidth = 320});
}

}  // namespace tarvikvpn
