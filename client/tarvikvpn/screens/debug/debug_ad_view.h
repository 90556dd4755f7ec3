// Lets a tester ask the ad plug-in what it has cached for the splash and interstitial placements, and load
// or show those ads by hand. What it learns goes into the debug state, which the view follows.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class DebugAdView : public Screen {
  Q_OBJECT
  // Each: whether an ad is cached, then the plug-in's description of the cached ads.
  Q_PROPERTY(QStringList interstitial READ interstitial NOTIFY changed)
  Q_PROPERTY(QStringList splash READ splash NOTIFY changed)
  Q_PROPERTY(bool interstitialLoading READ interstitialLoading NOTIFY changed)
  Q_PROPERTY(bool splashLoading READ splashLoading NOTIFY changed)

 public:
  explicit DebugAdView(const ScreenContext& context);

  QStringList interstitial() const;
  QStringList splash() const;
  bool interstitialLoading() const;
  bool splashLoading() const;

  // Without a placement of their kind these do nothing.
  Q_INVOKABLE void queryInterstitial();
  Q_INVOKABLE void showInterstitial();
  Q_INVOKABLE void querySplash();
  // Even without a placement the indicator turns: the load then finds none and does nothing.
  Q_INVOKABLE void loadSplash();
};

}  // namespace tarvikvpn
