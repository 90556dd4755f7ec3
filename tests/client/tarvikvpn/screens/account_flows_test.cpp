/*
 * Walks through registration and password reset as a user would, by typing and clicking on the
 * real screens against a test service. Both flows share the steps that ask for a code and choose a
 * password, and both end signed in on the home screen. Answers are held back at the service to see
 * what a second click does, and the test clock is moved to run the countdowns.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

constexpr char kSendCode[] = "/api/v1.0/sendVerifyCode";
constexpr char kCheckCode[] = "/api/v1.0/checkVerifyCode";
constexpr char kRegister[] = "/api/v1.0/regist";
constexpr char kChangePassword[] = "/api/v1.0/changepassword";
constexpr char kWrongCode[] = "The verification code is incorrect.";
// The value of TextInput.Normal in Qt Quick, with which the typed text is readable.
constexpr int kEchoNormal = 0;
constexpr char kMismatch[] = "Sorry, the passwords do not match. Please enter the same password.";

class AccountFlowTest : public ScreenTest {
 protected:
  void SetUp() override {
    preferences().setShowedUserDataCollectionDialog();
    launch();
  }

  // Has the service send a code to `email`, pressing "Next" twice while it works on the first.
  void askForCode(const QString& email) {
    ui->type("email", email);
    // The answer is held back so that the second click falls into the running request and the busy
    // mark can be seen.
    service.hold(kSendCode);
    ui->click("next");
    ui->click("next");
    service.waitFor(kSendCode);
    EXPECT_EQ(ui->property("next", "busy"), true);
    service.release(kSendCode);
  }

  void choosePassword() {
    ui->type("password", kPassword);
    ui->type("rePassword", "another-pass");
    // Tab takes the focus out of the field, after which the mismatch is shown.
    ui->press(Qt::Key_Tab);
    EXPECT_EQ(ui->text("ruleText"), kMismatch);
    // The eye belongs to the repeated password alone, so the first field stays masked.
    ui->click("reEye");
    EXPECT_EQ(ui->property("rePasswordInput", "echoMode").toInt(), kEchoNormal);
    EXPECT_NE(ui->property("passwordInput", "echoMode").toInt(), kEchoNormal);
    ui->type("rePassword", kPassword);
    // The back key must not leave this step; the registration test counts the routes afterwards.
    ui->press(Qt::Key_Back);
    EXPECT_EQ(ui->text("ruleText"), "Any character with 6 or more digits");
  }
};

TEST_F(AccountFlowTest, ARegistrationTakesThreeStepsAndSignsIn) {
  ui->click("signUp");
  ui->type("email", "new@");
  ui->press(Qt::Key_Tab);
  EXPECT_EQ(ui->text("emailError"), "Sorry, the input format is incorrect. Please check.");
  // An address that fails the format check sends no request.
  ui->click("next");
  EXPECT_EQ(service.count(kSendCode), 0);

  askForCode("New@example.org");
  ui->waitForRoutes({"/login", "/login/register/email", "/login/register/code"});
  EXPECT_EQ(service.count(kSendCode), 1);
  EXPECT_EQ(ui->text("sentToEmail"), "New@example.org");

  service.answers[kCheckCode] = Answer::refusal("51003", kWrongCode);
  // Five digits are not sent. The sixth digit sends the code without a button, which is why one
  // check is counted below.
  ui->type("code", "12345");
  clock.advance(1s);
  EXPECT_EQ(ui->text("resend"), "Resend (120)");
  // During the countdown a click on resend does nothing, so the count of sent codes stays at one.
  ui->click("resend");
  ui->type("code", "123456");
  ui->waitForText("codeHeaderErrorText", kWrongCode);
  EXPECT_EQ(service.count(kCheckCode), 1);
  EXPECT_EQ(service.count(kSendCode), 1);

  // A failed resend marks the address, not this screen's header, and does not block the last step.
  clock.advance(120s);
  EXPECT_EQ(ui->text("resend"), "Resend ");
  service.answers[kSendCode] = Answer::refusal("50001", "Too many codes today.");
  ui->type("code", "");
  ui->click("resend");
  // The refusal is looked for in the state, because this screen does not show it.
  eventually(
      [&] { return blocs().registration.state().verifyEmailFailure.message == "Too many codes today."; });
  ui->settle();
  EXPECT_FALSE(ui->shows("codeHeaderErrorText"));
  EXPECT_EQ(ui->text("sentToEmail"), "New@example.org");

  service.answers.remove(kCheckCode);
  ui->type("code", "654321");
  ui->waitForRoutes({"/login", "/login/register/email", "/login/register/code", "/login/register/password"});
  EXPECT_FALSE(ui->shows("back"));
  choosePassword();
  EXPECT_EQ(ui->routes().size(), 4);

  // The first submit is refused and leaves the user on the password screen, from where the second
  // one succeeds with the same input.
  service.answers[kRegister] = Answer::refusal("51001", "Already registered.");
  ui->click("submit");
  ui->waitFor("toast");
  EXPECT_EQ(app->overlay().toast(), "Already registered.");
  clock.endWaitOf(3s);

  service.answers.remove(kRegister);
  serve(sampleReply());
  ui->click("submit");
  ui->waitForRoutes({"/home"});
  // The second request carries the code that was accepted, not the one refused before it.
  EXPECT_EQ(service.waitFor(kRegister, 2).json().at("verifyCode"), "654321");
  // Signing in leaves nothing of the form behind, the password included.
  EXPECT_EQ(blocs().registration.state(), RegisterState{});
}

TEST_F(AccountFlowTest, AResetEndsInASignInAndBansTheNextOneAcrossARestart) {
  ui->click("forgetPassword");
  askForCode("ada@example.org");
  ui->waitForRoutes({"/login", "/login/reset/email", "/login/reset/code"});

  service.answers[kCheckCode] = Answer::refusal("51003", kWrongCode);
  ui->type("code", "123456");
  ui->waitForText("codeError", kWrongCode);
  clock.endWaitOf(3s);
  service.answers.remove(kCheckCode);
  ui->type("code", "654321");
  ui->waitForRoutes({"/login", "/login/reset/email", "/login/reset/code", "/login/reset/password"});
  choosePassword();

  service.hold(kChangePassword);
  ui->click("submit");
  ui->click("submit");
  service.waitFor(kChangePassword);
  // The sign-in follows the password change at once, so its reply must be in place before the held
  // answer is released.
  serve(sampleReply());
  service.release(kChangePassword);
  ui->waitForRoutes({"/home"});
  EXPECT_EQ(service.count(kChangePassword), 1);
  const ResetState& form = blocs().reset.state();
  EXPECT_TRUE(form.email.isEmpty() && form.verificationCode.isEmpty() && form.password.isEmpty() &&
              form.rePassword.isEmpty() && form.showPassword && form.showRePassword);

  // Five minutes after the reset and across a restart the lock still stands. It has ten minutes
  // left when the code screen opens: one second later it reads 09:59, and 600 seconds more take it
  // past its end.
  clock.advance(300s);
  launch();
  ui->waitForRoutes({"/home"});
  blocs().auth.logout();
  ui->click("forgetPassword");
  EXPECT_EQ(ui->text("emailInput"), "");
  // With the address empty the button is drawn at half opacity.
  EXPECT_NEAR(ui->property("next", "fill").value<QColor>().alphaF(), 0.5, 0.01);
  askForCode("ada@example.org");
  ui->waitForRoutes({"/login", "/login/reset/email", "/login/reset/code"});
  // The lock takes the place of the code field and of the resend button.
  EXPECT_TRUE(ui->shows("locked"));
  EXPECT_FALSE(ui->shows("code") || ui->shows("resend"));
  clock.advance(1s);
  EXPECT_EQ(ui->text("banTime"), "09:59");
  clock.advance(600s);
  EXPECT_FALSE(ui->shows("locked"));
  EXPECT_TRUE(ui->shows("code"));
}

TEST_F(AccountFlowTest, ACodeCanBePastedAfterALongPress) {
  ui->click("signUp");
  askForCode("new@example.org");
  ui->waitForRoutes({"/login", "/login/register/email", "/login/register/code"});
  // The blanks around the text are dropped and the first six digits are taken, which makes 987654
  // of 98765432.
  QGuiApplication::clipboard()->setText("  98765432 ");
  QTest::mousePress(&app->window(), Qt::LeftButton, {}, ui->centerOf("code"));
  // The press is held in real time, longer than Qt's default press-and-hold interval of 800 ms;
  // the test clock plays no part in it.
  QTest::qWait(1000);
  QTest::mouseRelease(&app->window(), Qt::LeftButton, {}, ui->centerOf("code"));
  ui->waitFor("CustomConfirmDialog");
  EXPECT_EQ(ui->text("CustomConfirmDialog/content"), "Do you want to paste this code 987654 ?");
  // Confirming fills in the code and sends it, with no further input.
  ui->click("CustomConfirmDialog/confirm");
  ui->waitForRoutes({"/login", "/login/register/email", "/login/register/code", "/login/register/password"});
  EXPECT_EQ(service.waitFor(kCheckCode).json().at("verifyCode"), "987654");
  EXPECT_EQ(service.count(kCheckCode), 1);
}

}  // namespace
}  // namespace tarvikvpn::testing
