// The service's ad configuration: its own banner cards, and the placements at the ad network.
#pragma once

#include "client/common/model.h"

namespace tarvikvpn::api {

struct AdsBannerConfig {
  bool autoPlay = false;
  qint64 speed = 0;  // Seconds per card.
  STRICT_MODEL(AdsBannerConfig, autoPlay, speed);
};

struct AdsBannerItem {
  QString adId;
  std::optional<QString> imageUrl;
  std::optional<QString> linkUrl;
  STRICT_MODEL(AdsBannerItem, adId, imageUrl, linkUrl);
};

struct AdsBanner {
  AdsBannerConfig config;
  QList<AdsBannerItem> data;
  STRICT_MODEL(AdsBanner, config, data);
};

struct AdsConfig {
  std::optional<AdsBanner> banner;
  STRICT_MODEL(AdsConfig, banner);
};

struct ToponAdPlacement {
  enum Type { interstitial = 1, banner = 2, native = 3, splash = 4 };

  QString adId;
  qint64 type = 0;
  std::optional<bool> unbounded;  // True: serves only while connected. False: only while not. Absent: never.
  std::optional<qint64> timeout;  // Seconds.
  std::optional<QString> adSlot;
  std::optional<qint64> interval;
  std::optional<bool> preload;
  STRICT_MODEL(ToponAdPlacement, adId, type, unbounded, timeout, adSlot, interval, preload);
};

struct Topon {
  QString appId;
  QString appKey;
  std::optional<QList<ToponAdPlacement>> data;
  STRICT_MODEL(Topon, appId, appKey, data);
};

struct AdConfig {
  std::optional<AdsConfig> ads;
  std::optional<Topon> topOn;
  STRICT_MODEL(AdConfig, ads, topOn);
};

}  // namespace tarvikvpn::api
