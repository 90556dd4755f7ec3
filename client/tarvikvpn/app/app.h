// The whole app with its window: the logic's root, the navigator and the QML engine. Needs a QGuiApplication.
#pragma once

#include <QQmlApplicationEngine>

#include "client/tarvikvpn/app/app_window.h"
#include "client/tarvikvpn/app/image_cache.h"
#include "client/tarvikvpn/app/overlay.h"
#include "client/tarvikvpn/app/texts.h"
#include "client/tarvikvpn/root/app_root.h"
#include "client/tarvikvpn/routes/navigator.h"

namespace tarvikvpn {

class App {
 public:
  // All of it must outlive the app.
  struct Hosts {
    Clock& clock;
    NativeHost& native;
    TrayHost& tray;
    AdPlugin& ads;
  };

  // Makes the window, still hidden and empty.
  App(AppSettings settings, const Hosts& hosts);

  // Begins the initialisation, and shows the window with its first screen.
  void start();

  AppRoot& root() { return root_; }
  Navigator& navigator() { return navigator_; }
  Overlay& overlay() { return overlay_; }
  QQuickWindow& window() { return window_.window(); }

 private:
  void loadWindow();
  void reportWindowSize();
  void showError(const ErrorState& error);

  Overlay overlay_;
  AppWindow window_;
  AppRoot root_;
  Texts texts_;
  Navigator navigator_;
  ImageCache images_;
  QQmlApplicationEngine engine_;
};

}  // namespace tarvikvpn
