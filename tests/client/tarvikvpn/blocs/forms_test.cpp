#include "tests/client/support/app_test.h"

namespace tarvikvpn::testing {
namespace {

constexpr char kSendCode[] = "/api/v1.0/sendVerifyCode";
constexpr char kBadAddress[] = "Sorry, the input format is incorrect. Please check.";
constexpr char kMismatch[] = "Sorry, the passwords do not match. Please enter the same password.";

struct FormsTest : AppTest {
  template <class Form>
  static void fill(Form& form) {
    form.setEmail("Ada@Example.org");
    form.setVerificationCode("123456");
    form.setPassword(kPassword);
    form.setRePassword(kPassword);
  }
};

TEST_F(FormsTest, TheLoginFormMarksTheFieldThatTheServiceRefuses) {
  LoginCubit& form = blocs().login;
  const StateLog errors(blocs().err);
  form.setEmail("Ada@Example.org");
  form.setPassword("12345");
  EXPECT_FALSE(form.state().loginFullMessage());
  form.setPassword("123456");
  EXPECT_TRUE(form.state().loginFullMessage());

  const auto marksAfter = [&](const char* code) {
    service.answers[kLogin] = Answer::refusal(code);
    finish(form.login());
    EXPECT_FALSE(overlay.showing);
    return form.state().verifyEmailFailure.code + '/' + form.state().verifyPasswordFailure.code;
  };
  EXPECT_EQ(marksAfter("2002"), "2002/");
  EXPECT_EQ(marksAfter("51005"), "2002/51005");
  EXPECT_TRUE(errors.states.isEmpty());
  EXPECT_EQ(marksAfter("41007"), "/");
  EXPECT_EQ(errors.states.size(), 2);
  EXPECT_EQ(service.waitFor(kLogin).json().at("username"), "ada@example.org");
}

TEST_F(FormsTest, ThePasswordIsOfferedAgainOnlyWhenItIsToBeKept) {
  blocs().login.setEmail("ada@example.org");
  blocs().login.setPassword(kPassword);
  finish(blocs().login.login());
  EXPECT_EQ(blocs().login.state(), (LoginState{.email = "ada@example.org"}));
  blocs().setting.setKeepLogin(true);
  recreate();
  EXPECT_TRUE(blocs().setting.state().keepLogin);
  EXPECT_EQ(blocs().login.state().password, kPassword);
}

TEST_F(FormsTest, FieldsAreCheckedWhenTheyLoseTheFocus) {
  LoginCubit& login = blocs().login;
  RegisterCubit& registration = blocs().registration;
  ResetCubit& reset = blocs().reset;
  login.setEmail("ada@");
  registration.setEmail("ada@");
  for (const bool focus : {false, true}) {
    login.handleEmailHasFocus(focus);
    registration.handleEmailHasFocus(focus);
    EXPECT_EQ(login.state().verifyEmailFailure.message, kBadAddress);
    EXPECT_EQ(registration.state().verifyEmailFailure.message, focus ? "" : kBadAddress);
  }

  registration.setRePassword("abc");
  registration.handleRePasswordHasFocus(false);
  EXPECT_EQ(registration.state().verifyRePasswordFailure.message, "Any character with 6 or more digits");
  reset.setRePassword("abc");
  reset.handleRePasswordHasFocus(false);
  EXPECT_EQ(reset.state().verifyRePasswordFailure.message, kMismatch);

  fill(reset);
  reset.handlePasswordHasFocus(false);
  EXPECT_TRUE(reset.state().registerFullMessage());
  reset.setPassword("12345");
  reset.handlePasswordHasFocus(false);
  EXPECT_EQ(reset.state().verifyPasswordFailure, (Failure{"0", " "}));

  for (const int length : {7, 8, 9}) {
    blocs().invite.setInviteCode(QString(length, 'x'));
    blocs().invite.handleInviteCodeHasFocus(false);
    EXPECT_EQ(blocs().invite.state().inviteFailure.isNotEmpty(), length == 7);
    EXPECT_EQ(blocs().invite.state().inviteCodeFullMessage(), length == 8);
  }
}

TEST_F(FormsTest, TheResendCountDownIsNotRestartedBySendingAgain) {
  RegisterCubit& form = blocs().registration;
  const auto after = [&](Duration duration) {
    clock.advance(duration);
    return std::pair(form.state().verificationState, form.state().codeCount);
  };
  ASSERT_TRUE(finish(form.turnOnTime(false)));
  EXPECT_EQ(after(0s), std::pair(VerificationState::loading, 120));
  EXPECT_EQ(after(1s), std::pair(VerificationState::start, 120));
  ASSERT_TRUE(finish(form.turnOnTime(false)));
  form.cancelVerification();
  EXPECT_EQ(after(119s), std::pair(VerificationState::start, 1));
  EXPECT_EQ(after(1s), std::pair(VerificationState::idle, 120));
  EXPECT_EQ(after(5s), std::pair(VerificationState::idle, 120));
}

TEST_F(FormsTest, AFailedSendOrCheckMarksItsField) {
  ResetCubit& form = blocs().reset;
  const StateLog errors(blocs().err);
  service.answers[kSendCode] = Answer::refusal("2002");
  EXPECT_FALSE(finish(form.turnOnTime(false)));
  EXPECT_EQ(form.state().verifyEmailFailure.code, "2002");
  EXPECT_EQ(form.state().verificationState, VerificationState::idle);
  EXPECT_TRUE(errors.states.isEmpty());

  service.answers["/api/v1.0/checkVerifyCode"] = {"[]"};
  EXPECT_FALSE(finish(form.checkVerifyCode()));
  EXPECT_FALSE(form.state().codeVerifying);
  EXPECT_EQ(form.state().verifyCodeFailure.code, "102");
}

TEST_F(FormsTest, ARegistrationSpendsTheInvitationEvenWhenItsSignInFails) {
  RegisterCubit& form = blocs().registration;
  fill(form);
  preferences().setInvitationCode("FRIEND12");
  service.answers[kLogin] = Answer::refusal("50001");
  finish(form.registerAccount());
  EXPECT_EQ(service.waitFor("/api/v1.0/regist").json().at("inviteCode"), "FRIEND12");
  EXPECT_FALSE(preferences().invitationCode() || form.state().registering);
  EXPECT_EQ(form.state().registerFailure.code, "50001");

  serve(sampleReply());
  finish(form.registerAccount());
  EXPECT_FALSE(service.waitFor("/api/v1.0/regist", 2).body.contains("inviteCode"));
  EXPECT_EQ(blocs().auth.state().page, AuthGoPage::ad);
}

TEST_F(FormsTest, AResetStartsABanThatOutlivesTheApp) {
  fill(blocs().reset);
  service.answers[kLogin] = Answer::refusal("50001");
  finish(blocs().reset.changePassword(false));
  EXPECT_FALSE(overlay.showing);
  clock.advance(300s);
  recreate();

  ResetCubit& form = blocs().reset;
  form.updateResetPasswordBanPeriod(form.banPeriodRunning());
  form.updateBanPeriodCountDown();
  form.updateBanPeriodCountDown();
  clock.advance(1s);
  EXPECT_EQ(form.state().banPeriodCountDown, 599);
  form.releaseBanPeriodTimer();
  clock.advance(9s);
  EXPECT_EQ(form.state().banPeriodCountDown, 599);

  form.updateBanPeriodCountDown();
  clock.advance(590s);
  EXPECT_TRUE(form.state().resetPasswordBanPeriod);
  clock.advance(1s);
  EXPECT_FALSE(form.state().resetPasswordBanPeriod);
  EXPECT_EQ(preferences().resetPasswordTime(), 0);
}

}  // namespace
}  // namespace tarvikvpn::testing
