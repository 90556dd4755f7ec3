// Hooks the ads into connecting. One lives as long as each home screen, and must go before the app's root.
#pragma once

#include "client/common/state_holder.h"
#include "client/common/task_scope.h"
#include "client/tarvikvpn/blocs/collaborators.h"

namespace tarvikvpn {

struct HomeState {
  bool loadingAdCover = false;  // Cover the window while an interstitial is awaited.
  bool operator==(const HomeState&) const = default;
};

class HomeCubit : public StateHolder<HomeState> {
 public:
  // Replaces the hooks of an earlier one.
  HomeCubit(Clock& clock, VpnBloc& vpn, AdmobCubit& admob, WindowRepository& window);
  // Removes the hooks if they are still its own, and ends its waits.
  ~HomeCubit() override;

 private:
  Task<bool> beforeConnectTrigger();
  Task<> afterConnectTrigger();
  Task<> tryShowInterstitial();
  void showLoadingAdCover(bool show);

  VpnBloc& vpn_;
  AdmobCubit& admob_;
  WindowRepository& window_;
  TaskScope tasks_;
};

}  // namespace tarvikvpn
