#include "tests/client/tarvikvpn/ui/screen_test.h"

#include <QDesktopServices>
#include <QTest>

namespace tarvikvpn::testing {
namespace {

// With those that must never be reached, so that a test can see it.
constexpr const char* kSchemes[] = {"http", "https", "mailto", "ms-windows-store", "file", "smb", "c", ""};

}  // namespace

OpenedUrls::OpenedUrls() {
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "note");
}

OpenedUrls::~OpenedUrls() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

ScreenTest::~ScreenTest() { root.reset(); }

void ScreenTest::launch(bool untilInitialised) {
  root.reset();
  const auto made = std::make_shared<App>(settings, App::Hosts{clock, native, tray, ads});
  root = {made, &made->root()};
  app = made.get();
  ui.emplace(*app);
  app->start();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&app->window()));
  if (untilInitialised) finish(blocs().auth.whenInitialized());
}

void ScreenTest::reachHome() {
  launch();
  signIn();
  ui->waitForRoutes({"/home"});
}

void ScreenTest::finishRefresh() {
  clock.endWaitOf(250ms);
  eventually([&] { return ui->property("refreshArea", "phase") == "completed"; });
}

void ScreenTest::acceptConnect(qsizetype number) {
  reportResult(toQString(engine.waitFor(kConnectorStart, number).json().at("startId").as_string()));
  // In steps: the home screen has waits of the same length as the one for the result.
  eventually([&] {
    if (engine.count(kTunStart) < number) clock.advance(20ms);
    return status() == OstrelXStatus::connected;
  });
}

}  // namespace tarvikvpn::testing
