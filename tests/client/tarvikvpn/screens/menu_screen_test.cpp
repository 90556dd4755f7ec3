/*
 * Checks what the menu offers: language, contact, sign-out, account deletion and password reset.
 * SetUp serves a reply with a contact address, signs in, lets the first refresh finish and opens
 * the menu over the home screen. Delayed effects are released by advancing the fake clock.
 */
#include "client/tarvikvpn/l10n/s.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

class MenuScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    auto reply = sampleReply();
    reply.appConfig.contactUsEmail = "help@example.org";
    serve(reply);
    reachHome();
    finishRefresh();
    ui->click("menu");
  }
};

TEST_F(MenuScreenTest, ALanguageChangeIsLiveMirrorsEverythingAndReloadsTheAccount) {
  const int middle = app->window().width() / 2;
  ui->click("language");
  ui->click("language_fa");
  ui->settle();
  EXPECT_EQ(ui->text("logout"), S::text("logout"));
  EXPECT_EQ(ui->text("done"), "انجام شد");
  // Persian runs from right to left, so buttons that otherwise sit on the right must now lie left
  // of the middle, and cancel right of it.
  EXPECT_LT(ui->centerOf("done").x(), middle);
  EXPECT_LT(ui->centerOf("MenuScreen/close").x(), middle);

  ui->click("done");
  clock.advance(400ms);
  // The second kData request is the reload, and it has to carry the new language.
  EXPECT_EQ(service.waitFor(kData, 2).json().at("lang"), "fa");

  ui->click("logout");
  ui->settle();
  EXPECT_GT(ui->centerOf("CustomConfirmDialog/cancel").x(), middle);
  ui->click("cancel");
  ui->click("close");
  ui->waitForText("status", "متصل نشد");
}

TEST_F(MenuScreenTest, DeletingTheAccountSaysWhatItDoesAndForgetsTheLogin) {
  // With the login kept, an empty user key at the end shows that the deletion cleared it.
  blocs().setting.setKeepLogin(true);
  ui->click("contact");
  ui->click("faq");
  EXPECT_EQ(opened.all, QStringList("mailto:help@example.org?body="));

  ui->click("deleteAccount");
  EXPECT_TRUE(ui->text("CustomConfirmDialog/content").contains("use \"Contact Us\""));
  ui->click("confirm");
  EXPECT_TRUE(app->overlay().loading());
  clock.advance(2s);
  ui->waitForRoutes({"/login"});
  EXPECT_FALSE(app->overlay().loading());
  EXPECT_EQ(preferences().userKey(), UserKey{});
}

TEST_F(MenuScreenTest, TheSignOutAfterDeletingTheAccountDoesNotDependOnTheMenu) {
  ui->click("deleteAccount");
  ui->click("confirm");
  // The menu closes while the sign-out is still waiting for its two seconds, which must run on
  // without it.
  app->navigator().top()->close();
  ui->waitForRoutes({"/home"});
  clock.advance(2s);
  ui->waitForRoutes({"/login"});
  EXPECT_FALSE(app->overlay().loading());
  EXPECT_FALSE(preferences().alreadyLogin());
}

TEST_F(MenuScreenTest, AResetAsksForACodeUnlessThePasswordHasJustChanged) {
  preferences().setResetPasswordTime(clock.nowMs());
  // The first pass comes right after the password change, so no code is requested and the state
  // stays idle. The 901 s at its end make the same time stamp too old, and the second pass goes to
  // loading.
  for (const auto expected : {VerificationState::idle, VerificationState::loading}) {
    ui->click("resetPassword");
    ui->click("confirm");
    EXPECT_EQ(blocs().reset.state().verificationState, expected);
    EXPECT_EQ(blocs().reset.state().email, "ada@example.org");
    ASSERT_EQ(ui->routes().size(), 3);
    EXPECT_EQ(ui->routes().back(), "/login/reset/code");
    EXPECT_EQ(ui->shows("locked"), expected == VerificationState::idle);
    app->navigator().top()->close();
    clock.advance(901s);
  }
}

}  // namespace
}  // namespace tarvikvpn::testing
