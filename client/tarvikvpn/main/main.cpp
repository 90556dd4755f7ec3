// The desktop app.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>

#include "client/tarvikvpn/app/app.h"
#include "client/tarvikvpn/assets/icons.h"
#include "client/tarvikvpn/host/ad_plugin.h"
#include "client/tarvikvpn/host/system_host.h"
#include "client/tarvikvpn/main/system_tls.h"
#include "client/tarvikvpn/main/system_tray.h"
#include "client/tarvikvpn/screens/webview/web_view_screen.h"

#ifdef TARVIK_WEB_ENGINE
#include <QtWebEngineQuick>
#endif

// Sets up the application object, then the settings, then the hosts and the app that uses them. A
// failure to load the settings ends the process with an error code before any host is made.
int main(int argc, char** argv) {
  using namespace tarvikvpn;

#ifdef TARVIK_WEB_ENGINE
  // Before the application object, as the engine shares its graphics contexts.
  QtWebEngineQuick::initialize();
  WebViewScreen::setEngineAvailable(true);
#endif
  QApplication application(argc, argv);
  QApplication::setApplicationName("tarvikvpn");
  QApplication::setApplicationDisplayName("TarvikVPN");
  QApplication::setWindowIcon(loadIcon("assets/ico/win_tray_connected.ico"));
  // The window can be hidden while the app lives on in the tray, so losing the last window must
  // not end the event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  useSystemTls();

  auto settings = AppSettings::load();
  if (!settings) {
    qCritical().noquote() << settings.error();
    QMessageBox::critical(nullptr, "TarvikVPN", settings.error());
    return EXIT_FAILURE;
  }

  SystemClock clock;
  SystemHost host;
  SystemTray tray;
  NoAdsPlugin ads;
  // Declared after the hosts, so it is destroyed before them.
  App app(*std::move(settings), {clock, host, tray, ads});
  app.start();
  return QApplication::exec();
}
