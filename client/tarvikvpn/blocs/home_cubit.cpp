#include "client/tarvikvpn/blocs/home_cubit.h"

#include <QPointer>

#include "client/tarvikvpn/blocs/admob_cubit.h"
#include "client/tarvikvpn/blocs/vpn_bloc.h"
#include "client/tarvikvpn/repositories/window_repository.h"

namespace tarvikvpn {

using namespace std::chrono_literals;

HomeCubit::HomeCubit(Clock& clock, VpnBloc& vpn, AdmobCubit& admob, WindowRepository& window)
    : vpn_(vpn), admob_(admob), window_(window), tasks_(clock) {
  vpn_.hooks = {.owner = this,
                .beforeConnectTrigger = [this] { return beforeConnectTrigger(); },
                .afterConnectTrigger = [this] { afterConnectTrigger(); }};
}

HomeCubit::~HomeCubit() {
  if (vpn_.hooks.owner == this) vpn_.hooks = {};
  tasks_.cancel();
}

Task<bool> HomeCubit::beforeConnectTrigger() {
  const auto native = admob_.state().queryNativeAdUnit();
  if (native && native->unbounded == true) admob_.closeNativeAd();
  co_await tryShowInterstitial();
  co_return true;
}

Task<> HomeCubit::afterConnectTrigger() {
  co_await tasks_.sleep(500ms);
  co_await tryShowInterstitial();
  co_await tasks_.sleep(500ms);
  admob_.tryLoadNativeAd();
}

Task<> HomeCubit::tryShowInterstitial() {
  if (!admob_.tryShowInterstitial()) co_return;
  showLoadingAdCover(true);
  co_await tasks_.guard(admob_.queryInterShowState([self = QPointer(this)](bool waitOver) {
    if (self && waitOver) self->showLoadingAdCover(false);
  }));
  showLoadingAdCover(false);
}

void HomeCubit::showLoadingAdCover(bool show) {
  window_.showSystemOverlays(!show);
  set(&HomeState::loadingAdCover, show);
}

}  // namespace tarvikvpn
