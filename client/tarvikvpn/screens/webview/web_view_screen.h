// One web page over the whole window, such as the service's commission page, with a close button that can be
// dragged out of the way. Only http and https pages are shown. Where the app has no web engine, the page
// opens in the system's browser instead.
#pragma once

#include <QUrl>

#include "client/tarvikvpn/routes/screen.h"

namespace tarvikvpn {

class WebViewScreen : public Screen {
  Q_OBJECT
  // Empty for an address that is no web page.
  Q_PROPERTY(QUrl url READ url CONSTANT)
  Q_PROPERTY(bool hasEngine READ hasEngine CONSTANT)

 public:
  explicit WebViewScreen(const ScreenContext& context);

  // Set once, before the window is made, by a program that has started the web engine.
  static void setEngineAvailable(bool available);

  QUrl url() const { return url_; }
  bool hasEngine() const;

 protected:
  void opened() override;

 private:
  QUrl url_;
};

}  // namespace tarvikvpn
