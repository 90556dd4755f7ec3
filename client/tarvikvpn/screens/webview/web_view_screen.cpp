/*
 * Shows one web page inside the app, or hands it to the system's browser and closes itself where
 * there is no engine. The address is checked once, at construction; a refused one leaves `url_`
 * empty, and `opened` then does nothing.
 */
#include "client/tarvikvpn/screens/webview/web_view_screen.h"

#include "client/tarvikvpn/dialogs/external_url.h"

namespace tarvikvpn {
namespace {

bool engineAvailable = false;

QUrl webPage(const QVariant& argument) {
  if (argument.typeId() != QMetaType::QString) return {};
  const QUrl url(argument.toString(), QUrl::StrictMode);
  const bool web = url.scheme() == "http" || url.scheme() == "https";
  return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace

WebViewScreen::WebViewScreen(const ScreenContext& context)
    : Screen(context, "screens/webview/WebViewScreen.qml"), url_(webPage(context.argument)) {}

void WebViewScreen::setEngineAvailable(bool available) { engineAvailable = available; }

bool WebViewScreen::hasEngine() const { return engineAvailable; }

void WebViewScreen::opened() {
  if (hasEngine() || url_.isEmpty()) return;
  openExternalUrl(url_.toString(QUrl::FullyEncoded));
  // Not while the navigator is still pushing this screen.
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

}  // namespace tarvikvpn
