// The ad network's flows: splash, interstitial, native and banner. They lie dormant, since the service's
// placements are never installed: each flow finds no placement and shows nothing.
#pragma once

#include <QHash>

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/admob_state.h"
#include "client/tarvikvpn/blocs/collaborators.h"
#include "client/tarvikvpn/host/ad_plugin.h"

namespace tarvikvpn {

// What happened to a placement that was loaded.
struct AdStatModel {
  enum Mode { noMode = 0, whileDisconnected = 1, whileConnected = 2 };
  enum ErrorCode { noError = 0, waitTimedOut = 5, wrongMode = 6 };

  qint64 type = 0;
  std::optional<Mode> trigger;  // The mode at the last update.
  std::optional<ErrorCode> showErrorCode;
  qint64 loadTime = 0;
  Mode driftAd = noMode;  // The mode at the last load.
};

class AdmobCubit : public StateHolder<AdmobState> {
 public:
  AdmobCubit(TaskScope& tasks, AdRepository& ads, DebugBloc& debug, std::function<bool()> vpnConnected);

  // Installs an empty configuration, whatever the service sent.
  void updateAdConfig(const std::optional<api::Topon>& fromService);
  void installConfig(api::Topon config);
  // The app's initialisation is over: no configuration will come of it any more.
  void initializationEnded() { configured_.open(); }

  // Waits for a configuration, or the end of the initialisation. Says whether a show or a load was started.
  Task<bool> tryShowSplash();
  // Ends, with true, when the splash is over or its time is up.
  Task<bool> querySplashAdShowState();
  bool tryLoadSplash();

  bool tryShowInterstitial();
  // Likewise; `onResult` hears each second whether the wait is over.
  Task<bool> queryInterShowState(std::function<void(bool)> onResult);
  bool tryLoadInterstitial();

  void tryLoadNativeAd();
  void closeNativeAd();
  // Whether the network's banner or native ad is ready to be shown, and a new view of it, owned by the
  // caller, or null when it is not. A native ad's view lays itself out by `layout`.
  bool showsView(AdKind kind) const;
  QQuickItem* createView(AdKind kind, const AdViewLayout& layout = {});
  void tryLoadBannerAd();

  std::optional<AdStatModel> adStatModel(const QString& placementId) const;
  void updateAdInfo(const QString& placementId, AdStatModel::ErrorCode errCode = AdStatModel::noError);

 private:
  bool adConfigAndVPNStatusMatch(const api::ToponAdPlacement& placement) const;
  bool prepareLoad(const api::ToponAdPlacement& placement);
  bool showSplashAd(const api::ToponAdPlacement& placement);
  bool showInterstitialAd(const api::ToponAdPlacement& placement);
  void updateSplashWaitingTimeValue(const api::ToponAdPlacement& placement, double seconds);

  TaskScope& tasks_;
  AdRepository& ads_;
  DebugBloc& debug_;
  std::function<bool()> vpnConnected_;
  Gate configured_;
  bool splashFinished_ = true;
  bool interstitialFinished_ = true;
  bool interstitialWaitOver_ = true;
  QHash<QString, AdStatModel> adStatModels_;
};

}  // namespace tarvikvpn
