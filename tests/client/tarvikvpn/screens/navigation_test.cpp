/*
 * Checks how pages and dialogs come and go: the ways back, errors that change the page, the
 * splash, the tray and the addresses given to the system. Tests act through the driver or directly
 * on the navigator and the blocs, then compare the routes and the dialog count. Several call
 * reachHome only to store a sign-in, and then launch again on the same profile. A launch destroys
 * the previous app, so references into it must be fetched anew.
 */
#include <QFile>

#include "client/tarvikvpn/dialogs/dialogs.h"
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

using NavigationTest = ScreenTest;

TEST_F(NavigationTest, EveryWayBackLeavesAPageButNeverHome) {
  reachHome();
  const std::function<void()> ways[] = {[&] { ui->press(Qt::Key_Back); },
                                        [&] { ui->press(Qt::Key_Left, Qt::AltModifier); },
                                        [&] { ui->clickAt({200, 700}, Qt::BackButton); }};
  for (const auto& goBack : ways) {
    ui->click("menu");
    // Escape must leave a page alone, in contrast to the sheets tested below.
    ui->press(Qt::Key_Escape);
    ui->waitForRoutes({"/home", "MenuScreen"});
    goBack();
    // The first way back closes the menu; this second one finds only the home screen and must
    // change nothing.
    goBack();
    ui->waitForRoutes({"/home"});
  }
  // Closed pages are deleted a little later. Waiting for a single Screen object shows that the
  // three rounds left none behind.
  eventually([&] { return app->navigator().findChildren<Screen*>().size() == 1; });
}

TEST_F(NavigationTest, DialogsIgnoreEscapeAndTheBarrierAndSheetsDoNot) {
  reachHome();
  Navigator& navigator = app->navigator();
  const std::function<void()> attempts[] = {[&] { ui->press(Qt::Key_Escape); },
                                            [&] { ui->clickAt({30, 30}); }, [&] { ui->press(Qt::Key_Back); }};
  const std::function<Dialog*()> stubborn[] = {
      [&] { return showErrorAlert(navigator, "no", /*allowSkip=*/false); },
      [&] { return showLogoutDialog(navigator); },
      [&] { return showUpgradeDialog(navigator, {.forced = true}); }};
  for (const auto& show : stubborn) {
    Dialog* dialog = show();
    ui->settle();
    for (const auto& attempt : attempts) attempt();
    // An assertion that stops the test, because a dialog that had closed would be released and the
    // dismiss below would use a dangling pointer.
    ASSERT_EQ(dialogCount(), 1);
    dialog->dismiss();
    ui->waitForRoutes({"/home"});
  }
  // One attempt is enough to close a sheet, so each attempt gets a new one. The home route must
  // survive, also when the attempt is the Back key.
  for (const auto& attempt : attempts) {
    showVisitorNeedRegisterDialog(navigator);
    ui->settle();
    attempt();
    eventually([&] { return dialogCount() == 0; });
    ui->waitForRoutes({"/home"});
  }
  showLanguageDialog(navigator, *root);
  ui->drag("LanguageDialog", {0, 110});
  eventually([&] { return dialogCount() == 0; });
}

TEST_F(NavigationTest, TwoListeningScreensShowAnErrorOnceAndChangePageOnce) {
  reachHome();
  showVisitorNeedRegisterDialog(app->navigator());
  ui->click("VisitorNeedRegisterDialog/signIn");
  ui->waitForRoutes({"/home", "/login"});
  EXPECT_TRUE(ui->shows("back"));

  blocs().err.add({{"41007", "session over"}});
  // Both the home and the login page listen for errors, yet a single dialog may appear.
  EXPECT_EQ(dialogCount(), 1);
  ui->press(Qt::Key_Back);
  EXPECT_TRUE(preferences().alreadyLogin()) << "only OK signs out";

  int replacements = 0;
  QObject::connect(&app->navigator(), &Navigator::replaced, [&] { ++replacements; });
  blocs().err.add({{"40001", "left open"}});
  blocs().err.add({{"1002", "region"}});
  ui->waitForRoutes({"/denied"});
  // The page changes once although two screens could react, and the dialog left open goes with the
  // old pages.
  EXPECT_EQ(replacements, 1);
  EXPECT_EQ(dialogCount(), 0);
}

TEST_F(NavigationTest, AccountErrorsEndAtTheLoginScreen) {
  launch();
  for (const char* code : {"41007", "2005", "2006"}) {
    signIn();
    ui->waitForRoutes({"/home"});
    blocs().err.add({{code, "gone"}});
    // This code leads to a page with an explanation and an action button; the other two show a
    // dialog that is confirmed with OK.
    if (code == QString("2006")) {
      ui->waitForText("explanation", "E2006, gone");
      ui->click("action");
    } else {
      ui->click("ok");
    }
    ui->waitForRoutes({"/login"});
    EXPECT_FALSE(preferences().alreadyLogin()) << code;
  }
}

// Until the engine's first status, nobody knows whether the VPN side is prepared.
TEST_F(NavigationTest, TheSplashWaitsForTheVpnSideThenMarksTheTimeAndGoesHome) {
  reachHome();
  // The engine takes no connection, so its first status never arrives and the VPN side stays
  // unprepared.
  engine.acceptsWebSockets = false;
  launch(/*untilInitialised=*/false);
  ui->waitForRoutes({"/adSplash"});
  clock.advance(4s);
  EXPECT_FALSE(blocs().vpn.state().killVpn);
  ui->waitForRoutes({"/adSplash"});

  // This makes 4 + 1 = 5 seconds in all, after which the splash stops waiting for the status.
  clock.advance(1s);
  ui->waitForRoutes({"/home"});
  const DebugAppStatusModel& marks = blocs().debug.state().appStatusModel;
  // The marks can be compared exactly because the clock stands still between advances.
  EXPECT_EQ(marks.ignitionEndTime, clock.nowMs());
  EXPECT_EQ(marks.adSplashTime, clock.nowMs());
}

// A disconnect before the first status means that the VPN side is never marked; the splash goes on all the
// same.
TEST_F(NavigationTest, TheSplashGoesHomeOnceInitialisedWhenTheVpnSideIsNeverMarked) {
  reachHome();
  engine.acceptsWebSockets = false;
  launch(/*untilInitialised=*/false);
  ui->waitForRoutes({"/adSplash"});
  blocs().vpn.add(DisconnectVPN{});
  clock.advance(5s);
  ui->waitForRoutes({"/home"});
  EXPECT_FALSE(blocs().vpn.state().killVpn);
}

TEST_F(NavigationTest, AMissingEngineFailsTheSplashAndTryingAgainKeepsTheSignIn) {
  reachHome();
  QFile::rename(settings.enginePath, settings.enginePath + ".away");
  launch();
  ui->waitForRoutes({"/failed"});
  EXPECT_EQ(ui->text("explanation"), "Failed to initialize, try again later.");
  ui->click("action");
  // The failure page is already showing, so without waiting for the new attempt the next check
  // could pass on the result of the first.
  finish(blocs().auth.whenInitialized());
  ui->waitForRoutes({"/failed"});

  QFile::rename(settings.enginePath + ".away", settings.enginePath);
  ui->click("action");
  ui->waitForRoutes({"/home"});
  EXPECT_EQ(preferences().authorization(), kSessionToken);
}

TEST_F(NavigationTest, TheWindowHidesInTheTrayWhoseIconFollowsTheTunnelPastTheHomeScreen) {
  reachHome();
  ui->click("switch");
  acceptConnect(1);
  QCloseEvent close;
  QCoreApplication::sendEvent(&app->window(), &close);
  EXPECT_FALSE(app->window().isVisible());
  EXPECT_EQ(tray.icon, "assets/ico/win_tray_connected.ico");
  tray.listener->onTrayIconMouseDown();
  EXPECT_TRUE(app->window().isVisible());

  // The logout removes the home screen while the tunnel is up; the icon must still follow the
  // tunnel down.
  blocs().auth.logout();
  ui->waitForRoutes({"/login"});
  eventually([&] { return tray.icon == "assets/ico/win_tray_disconnected.ico"; });
}

TEST_F(NavigationTest, OnlyAbsoluteAddressesThatAreNoFilesReachTheSystem) {
  // A drive letter reads as a URL scheme, so c:/evil.exe would pass a mere check for an absolute
  // address.
  for (const char* address :
       {"", "calc.exe", "/bin/sh", "C:\\evil.exe", "c:/evil.exe", "\\\\host\\share\\a.exe", "//host/a",
        "file:///etc/passwd", "FILE://host/a", "smb://host/a", "http://a b/"}) {
    openExternalUrl(address);
  }
  EXPECT_EQ(opened.all, QStringList());
  const QStringList welcome{"https://example.org/?a=1", "mailto:a@example.org",
                            "ms-windows-store://pdp/?id=1"};
  for (const QString& address : welcome) openExternalUrl(address);
  EXPECT_EQ(opened.all, welcome);
}

}  // namespace
}  // namespace tarvikvpn::testing
