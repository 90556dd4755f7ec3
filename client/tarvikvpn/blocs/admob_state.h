// The ad network's configuration in force, and what is ready to be shown.
#pragma once

#include "client/ostrel_api/model/ads.h"

namespace tarvikvpn {

struct AdmobState {
  using Placement = std::optional<api::ToponAdPlacement>;

  std::optional<api::Topon> config;
  bool nativeAdIsReady = false;
  bool bannerAdIsReady = false;
  // The share of each wait that has passed.
  double splashWaitingTimeValue = 0;
  double interWaitingTimeValue = 0;

  bool isAvailable() const;
  Placement queryInterstitialAdUnit() const;
  Placement queryBannerAdUnit() const;
  Placement queryNativeAdUnit() const;
  Placement querySplashAdUnit() const;
  Placement queryAdUnitByPlacementID(const QString& id) const;

  // Empty without such a placement.
  QString adBannerPlacementID() const;
  QString nativeAdPlacementID() const;
  // The banner's height as a share of its width.
  double heightProportion() const { return queryBannerAdUnit() ? 0.25 : 0; }

  bool operator==(const AdmobState&) const = default;
};

}  // namespace tarvikvpn
