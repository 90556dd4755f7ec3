// Covers the window until the VPN side is prepared and a splash ad, if there is one, is over; then goes on to
// the home screen, or to the VPN permission when the VPN side is not prepared, or to the failed screen when
// the initialisation has ended without an engine.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class AdSplashScreen : public Screen {
 public:
  explicit AdSplashScreen(const ScreenContext& context);

 private:
  // Decides on what is known when the screen opens; while nothing is, the VPN state's listener decides.
  void opened() override { loadAd(); }
  Task<> loadAd();
  // The one decision of the screen, taken by whichever of the two comes first. `pause`: wait 200 ms before
  // the VPN permission.
  Task<> proceed(bool prepared, bool pause);

  bool decided_ = false;
};

}  // namespace tarvikvpn
