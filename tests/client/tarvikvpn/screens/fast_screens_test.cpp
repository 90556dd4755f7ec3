#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

class FastScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    preferences().setShowedUserDataCollectionDialog();
    launch();
  }
};

// The initialisation has prepared the VPN side, so the authorisation moves on without a tap.
TEST_F(FastScreensTest, TheAuthorisationLeadsANewDeviceToTheGuestStartAndOnToHome) {
  ASSERT_TRUE(blocs().vpn.state().killVpn);
  app->navigator().replaceAll("/vpn_auth");
  ui->waitForRoutes({"/fast"});

  ui->click("signIn");
  ui->waitForRoutes({"/fast", "/login"});
  ui->click("back");
  ui->waitForRoutes({"/fast"});
  ui->click("getStarted");
  ui->waitForRoutes({"/home"});
  EXPECT_TRUE(preferences().alreadyLogin());
}

TEST_F(FastScreensTest, TheAuthorisationMovesASignedInDeviceOnToTheSplashAtOnce) {
  signIn();
  ui->waitForRoutes({"/home"});
  app->navigator().replaceAll("/vpn_auth");
  ui->waitForRoutes({"/home"});
}

}  // namespace
}  // namespace tarvikvpn::testing
