/*
 * Follows the invitation screen with and without a code and checks which code the preferences hold
 * afterwards. EARLIER1 is stored before launch, so a kept, replaced or dropped code can be told
 * apart. The flag given to open decides whether leaving without a code leads to registration or
 * home.
 */
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

class InviteScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    preferences().setShowedUserDataCollectionDialog();
    preferences().setInvitationCode("EARLIER1");
    launch();
  }

  void open(bool asGuest) {
    app->navigator().push("/invite", asGuest);
    ui->settle();
  }
};

TEST_F(InviteScreensTest, ACodeOfEightCharactersIsKeptForTheRegistration) {
  open(false);
  ui->click("noCode");
  ui->waitForRoutes({"/login", "/invite", "/login/register/email"});
  EXPECT_EQ(preferences().invitationCode(), "EARLIER1");
  ui->click("back");

  ui->click("enterCode");
  ui->type("inviteCode", "FRIEND1");
  // Leaving the field triggers the check, and FRIEND1 has only seven characters.
  ui->press(Qt::Key_Tab);
  EXPECT_EQ(ui->text("error"), "Verification code format is incorrect");
  EXPECT_EQ(ui->property("mark", "valid"), false);
  ui->click("next");
  ui->type("inviteCode", "FRIEND123");
  // The ninth character is cut off, which leaves a valid code of eight.
  EXPECT_EQ(ui->text("inviteCodeInput"), "FRIEND12");
  EXPECT_NEAR(ui->property("next", "fill").value<QColor>().alphaF(), 1, 0.01);
  ui->press(Qt::Key_Return);
  ui->waitForRoutes({"/login", "/invite", "/login/invite", "/login/register/email"});
  EXPECT_EQ(preferences().invitationCode(), "FRIEND12");
  EXPECT_EQ(blocs().invite.state().inviteCode, "FRIEND12");
}

TEST_F(InviteScreensTest, AGuestWithoutACodeDropsTheStoredOneAndSignsIn) {
  open(true);
  ui->click("noCode");
  ui->waitForRoutes({"/home"});
  // No value and an empty one both count as dropped.
  EXPECT_FALSE(preferences().invitationCode().has_value() && !preferences().invitationCode()->isEmpty());
}

}  // namespace
}  // namespace tarvikvpn::testing
