// The ad network's plug-in, which caches and shows ads by placement id. No call waits for the network.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <chrono>
#include <optional>

class QQuickItem;

namespace tarvikvpn {

enum class AdKind { splash, interstitial, banner, native };

struct AdLoadOptions {
  std::chrono::milliseconds tolerateTimeout{};
  bool useRewardedVideoAsInterstitial = false;
  QRect frame;
  bool adaptiveHeight = false;
  double adaptiveWidth = 0;
  int adaptiveOrientation = 0;
};

// How the plug-in draws one element of a native ad, in pixels relative to the ad's view. The plug-in takes
// the values as they stand; what is absent or empty stays at its own default.
struct AdLayoutEntry {
  QString name;
  std::optional<double> width;
  std::optional<double> height;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> textSize;
  QString textColor;
  QString backgroundColor;

  bool operator==(const AdLayoutEntry&) const = default;
};
using AdViewLayout = QList<AdLayoutEntry>;

class AdPlugin {
 public:
  virtual ~AdPlugin() = default;

  virtual void load(AdKind kind, const QString& placementId, const AdLoadOptions& options) = 0;
  virtual void show(AdKind kind, const QString& placementId) = 0;
  virtual bool isReady(AdKind kind, const QString& placementId) = 0;
  // Two descriptions for testers.
  virtual QString loadStatus(AdKind kind, const QString& placementId) = 0;
  virtual QString validAds(AdKind kind, const QString& placementId) = 0;
  // A new view of a banner or native ad that is ready, which the caller owns, or null. A native ad's view
  // lays its elements out by `layout`; a banner's has none.
  virtual QQuickItem* createView(AdKind kind, const QString& placementId, const AdViewLayout& layout) = 0;
};

// The desktop's plug-in: no ad network serves this platform, so nothing ever becomes ready.
class NoAdsPlugin final : public AdPlugin {
 public:
  void load(AdKind, const QString&, const AdLoadOptions&) override {}
  void show(AdKind, const QString&) override {}
  bool isReady(AdKind, const QString&) override { return false; }
  QString loadStatus(AdKind, const QString&) override { return {}; }
  QString validAds(AdKind, const QString&) override { return {}; }
  QQuickItem* createView(AdKind, const QString&, const AdViewLayout&) override { return nullptr; }
};

}  // namespace tarvikvpn
