/*
 * Finds the placement that serves each kind of ad in the installed configuration. The queries
 * share firstPlacement, which scans the list in order and returns a copy of the first match, or
 * nothing. Banner and native placements must also name the expected slot.
 */
#include "client/tarvikvpn/blocs/admob_state.h"

#include <algorithm>

namespace tarvikvpn {
namespace {

using Ad = api::ToponAdPlacement;

template <class Matches>
AdmobState::Placement firstPlacement(const AdmobState& state, Matches matches) {
  // Must come first, since both the configuration and its list are dereferenced below.
  if (!state.isAvailable()) return std::nullopt;
  const QList<Ad>& placements = *state.config->data;
  const auto found = std::ranges::find_if(placements, matches);
  // Of two splash placements, the earlier in the list wins.
  return found == placements.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

bool AdmobState::isAvailable() const { return config && config->data && !config->data->isEmpty(); }

AdmobState::Placement AdmobState::queryInterstitialAdUnit() const {
  return firstPlacement(*this, [](const Ad& ad) { return ad.type == Ad::interstitial; });
}

AdmobState::Placement AdmobState::queryBannerAdUnit() const {
  // A banner for another slot is passed over, even when it is the only banner.
  return firstPlacement(*this,
                        [](const Ad& ad) { return ad.type == Ad::banner && ad.adSlot == "serverList"; });
}

AdmobState::Placement AdmobState::queryNativeAdUnit() const {
  return firstPlacement(*this, [](const Ad& ad) { return ad.type == Ad::native && ad.adSlot == "home"; });
}

AdmobState::Placement AdmobState::querySplashAdUnit() const {
  return firstPlacement(*this, [](const Ad& ad) { return ad.type == Ad::splash; });
}

AdmobState::Placement AdmobState::queryAdUnitByPlacementID(const QString& id) const {
  return firstPlacement(*this, [&](const Ad& ad) { return ad.adId == id; });
}

QString AdmobState::adBannerPlacementID() const { return queryBannerAdUnit().value_or(Ad{}).adId; }

QString AdmobState::nativeAdPlacementID() const { return queryNativeAdUnit().value_or(Ad{}).adId; }

}  // namespace tarvikvpn
