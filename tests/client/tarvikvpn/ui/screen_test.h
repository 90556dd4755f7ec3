// A fixture with the whole app in its window, between the scripted service and engine of AppTest.
#pragma once

#include "tests/client/support/app_test.h"
#include "tests/client/tarvikvpn/ui/driver.h"

namespace tarvikvpn::testing {

// Notes the addresses that the app hands to the system, instead of opening them.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  OpenedUrls();
  ~OpenedUrls() override;

  QStringList all;

 private:
  Q_SLOT void note(const QUrl& url) { all += url.toString(QUrl::FullyEncoded); }
};

class ScreenTest : private Gui, public AppTest {
 protected:
  ~ScreenTest() override;

  // Ends the app if it runs, and starts it on the same profile.
  void launch(bool untilInitialised = true);
  // Launches and signs in, up to the home screen before its first refresh.
  void reachHome();
  // Lets the home screen's opening refresh run, until it shows its result.
  void finishRefresh();
  // Has the engine accept its `number`th connect, and waits for the tunnel.
  void acceptConnect(qsizetype number);
  qsizetype dialogCount() { return app->navigator().dialogs().size(); }

  WarningsFail warnings;
  OpenedUrls opened;
  App* app = nullptr;  // Lives as long as `root`.
  std::optional<Driver> ui;
};

}  // namespace tarvikvpn::testing
