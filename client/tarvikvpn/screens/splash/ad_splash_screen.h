// Covers the window until the VPN side is prepared and a splash ad, if there is one, is over; then goes on to
// the home screen, or to the VPN permission when the VPN side is not prepared.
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
  Task<> showSplashThenHome();
};

}  // namespace tarvikvpn
