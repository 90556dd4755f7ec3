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
  ASSERT_EQ(blocs().vpn.state().killVpn, true);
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

// Half a second after it opened, the authorisation lowers the request, also once it is gone.
TEST_F(FastScreensTest, TheAuthorisationsLateLoweringOfTheRequestOutlivesIt) {
  blocs().vpn.add(VpnRequestAuthorizeEvent{true});
  app->navigator().replaceAll("/vpn_auth");
  ui->waitForRoutes({"/fast"});
  clock.advance(499ms);
  EXPECT_TRUE(blocs().vpn.state().requestVpnAuthorize);
  clock.advance(1ms);
  EXPECT_FALSE(blocs().vpn.state().requestVpnAuthorize);
}

TEST_F(FastScreensTest, TheAuthorisationMovesASignedInDeviceOnToTheSplashAtOnce) {
  signIn();
  ui->waitForRoutes({"/home"});
  app->navigator().replaceAll("/vpn_auth");
  ui->waitForRoutes({"/home"});
}

}  // namespace
}  // namespace tarvikvpn::testing
