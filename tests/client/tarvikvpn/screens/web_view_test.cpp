/*
 * Opens the web page screen over the home screen with different arguments. Anything but a complete
 * web address shows an error, while a proper one goes to the system's browser, as the tests run
 * without a web engine.
 */
#include "tests/client/tarvikvpn/ui/screen_test.h"

namespace tarvikvpn::testing {
namespace {

class WebViewTest : public ScreenTest {
 protected:
  void SetUp() override { reachHome(); }

  void open(const QVariant& argument) {
    app->navigator().push("/webview", argument);
    ui->settle();
  }
};

TEST_F(WebViewTest, OnlyAWebPageIsShownAndTheMarginOfTheCloseButtonClosesToo) {
  for (const QVariant& argument : {QVariant(), QVariant(42), QVariant("file:///etc/passwd"),
                                   QVariant("javascript:alert(1)"), QVariant("https://")}) {
    open(argument);
    EXPECT_TRUE(ui->shows("loadError")) << argument.toString().toStdString();
    // Clicks 24 pixels left of the button's centre, to hit its margin.
    ui->clickAt(ui->centerOf("close") - QPoint(24, 0));
    ui->waitForRoutes({"/home"});
  }
  EXPECT_TRUE(opened.all.isEmpty());
}

TEST_F(WebViewTest, WithoutAWebEngineThePageOpensInTheBrowser) {
  open("https://example.org/commission?email=ada%40example.org");
  ui->waitForRoutes({"/home"});
  EXPECT_EQ(opened.all, QStringList{"https://example.org/commission?email=ada%40example.org"});
}

}  // namespace
}  // namespace tarvikvpn::testing
