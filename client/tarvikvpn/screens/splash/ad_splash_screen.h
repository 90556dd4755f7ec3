// Waits for the app's initialisation and for a splash ad, if there is one, and goes on to the home screen; or
// to the failed screen, when the engine did not start.
#pragma once

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class AdSplashScreen : public Screen {
 public:
  explicit AdSplashScreen(const ScreenContext& context);

 private:
  void opened() override { loadAd(); }
  Task<> loadAd();
};

}  // namespace tarvikvpn
