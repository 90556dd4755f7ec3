/*
 * Drives the login page with real clicks and keys, and checks validation, consent, refusals,
 * pasting and keyboard use. SetUp starts the app without signing in, and fillForm enters a
 * complete login. The scripted service then answers kLogin, refuses it or holds the reply back.
 * Outcomes are read from what the page shows as well as from the blocs and preferences behind it.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

class LoginScreenTest : public ScreenTest {
 protected:
  void SetUp() override { launch(); }

  void fillForm() {
    ui->type("email", "Ada@example.org");
    ui->type("password", kPassword);
  }
};

TEST_F(LoginScreenTest, ValidatesOnLeavingAndStaysInertUntilReady) {
  ui->type("email", "ada@");
  EXPECT_FALSE(ui->shows("emailMark"));
  // Typing here first clicks the password, which takes the focus from the email; only then may the
  // unfinished address be marked wrong.
  ui->type("password", kPassword);
  EXPECT_EQ(ui->text("emailErrorText"), "Sorry, the input format is incorrect. Please check.");
  EXPECT_FALSE(ui->shows("emailErrorLink"));
  ui->click("signIn");

  ui->type("email", "ada@example.org");
  ui->type("password", "12345");
  EXPECT_EQ(ui->property("emailMark", "valid"), true);
  ui->press(Qt::Key_Return);
  EXPECT_NEAR(ui->property("signIn", "fill").value<QColor>().alphaF(), 0.5, 0.01);
  EXPECT_EQ(dialogCount(), 0);
  EXPECT_EQ(service.count(kLogin), 0);
}

TEST_F(LoginScreenTest, AsksForConsentOnceAndRemembersTheLogin) {
  fillForm();
  ui->click("keepLogin");
  ui->click("signIn");
  // Declining must leave the preference unset, or the next click on signIn would bring no dialog
  // to confirm.
  ui->click("CustomConfirmDialog/cancel");
  EXPECT_FALSE(preferences().showedUserDataCollectionDialog());

  // Holding the reply keeps the request pending during the click on keepLogin. If that click got
  // through, it would undo the earlier one and the login would not be remembered.
  service.hold(kLogin);
  ui->click("signIn");
  ui->click("CustomConfirmDialog/confirm");
  service.waitFor(kLogin);
  // The overlay swallows this.
  ui->click("keepLogin");
  service.release(kLogin);
  ui->waitForRoutes({"/home"});

  blocs().auth.logout();
  ui->waitForRoutes({"/login"});
  EXPECT_FALSE(ui->shows("back"));
  EXPECT_EQ(ui->text("emailInput"), "ada@example.org");
  EXPECT_EQ(ui->text("passwordInput"), kPassword);
  ui->click("signIn");
  ui->waitForRoutes({"/home"});
}

TEST_F(LoginScreenTest, ShowsEachRefusalWhereItBelongs) {
  preferences().setShowedUserDataCollectionDialog();
  fillForm();
  service.answers[kLogin] = Answer::refusal("51005", "wrong password");
  ui->click("signIn");
  ui->waitForText("passwordErrorText", "wrong password");
  EXPECT_FALSE(ui->shows("keepLogin"));

  ui->click("password");
  service.answers[kLogin] = Answer::refusal("50001", "busy");
  ui->click("signIn");
  ui->waitFor("toast");
  // The toast lasts three seconds of the fake clock: it still shows at 2900 ms and is gone at 2900
  // + 100 = 3000 ms.
  clock.advance(2900ms);
  EXPECT_TRUE(app->overlay().toasting());
  clock.advance(100ms);
  EXPECT_FALSE(app->overlay().toasting());

  service.answers[kLogin] = Answer::refusal("2002", "no such account");
  ui->click("signIn");
  ui->click("emailErrorLink");
  EXPECT_EQ(ui->routes().size(), 2);
  EXPECT_EQ(blocs().registration.state().email, "Ada@example.org");
}

TEST_F(LoginScreenTest, PastesFromTheEditMenu) {
  QGuiApplication::clipboard()->setText(kPassword);
  ui->settle();
  // Unlike click, centerOf and clickAt do not wait for the item, hence the settle before them.
  ui->clickAt(ui->centerOf("password"), Qt::RightButton);
  ui->click("editMenu/paste");
  EXPECT_EQ(blocs().login.state().password, kPassword);
}

TEST_F(LoginScreenTest, WorksByKeyboardAlone) {
  preferences().setShowedUserDataCollectionDialog();
  ui->press(Qt::Key_Tab);
  EXPECT_EQ(app->window().activeFocusItem(), ui->find("emailInput"));
  // Filling the form leaves the focus in the password, so the next Tab has to land on the eye.
  fillForm();
  for (const char* next : {"eye", "keepLogin", "forgetPassword", "signIn"}) {
    ui->press(Qt::Key_Tab);
    EXPECT_EQ(ui->property(next, "visualFocus"), true) << next;
  }
  ui->press(Qt::Key_Return);
  ui->waitForRoutes({"/home"});
}

}  // namespace
}  // namespace tarvikvpn::testing
