// Hosts that only note what they are asked, and answer what the test has set.
#pragma once

#include <QStringList>

#include "client/tarvikvpn/host/ad_plugin.h"
#include "client/tarvikvpn/host/loading_overlay.h"
#include "client/tarvikvpn/host/native_host.h"
#include "client/tarvikvpn/host/tray_host.h"
#include "client/tarvikvpn/host/window_host.h"

namespace tarvikvpn::testing {

// The methods read the fields at each call, so a test can change an answer while the app runs.
struct FakeNativeHost final : NativeHost {
  std::optional<DeviceInfo> device = DeviceInfo{"Windows 11 Pro", 10, 16384};
  // Empty until a test sets it. The app's fixture puts the scripted engine's port here, so that
  // the app's calls to its engine reach that server.
  std::optional<quint16> port;
  ConnectionType connection = ConnectionType::ethernet;
  std::optional<QString> locale = "en";
  int loggerStops = 0;
  // Returned as it stands by `stopLoggerService`, which counts the call in either case.
  QString loggerStopFailure;

  PackageInfo packageInfo() override { return {"tarvikvpn", "1.2.3"}; }
  std::optional<DeviceInfo> deviceInfo() override { return device; }
  std::optional<qint64> getMainProcessPid() override { return 4321; }
  std::optional<quint16> unusedPort() override { return port; }
  ConnectionType connectionType() override { return connection; }
  std::optional<QString> getSystemLocale() override { return locale; }
  std::optional<QString> getMacAddress() override { return "02:00:00:00:00:01"; }
  // This and `getSimReady` give no value, so callers meet a missing answer.
  std::optional<double> getPhoneBootTime() override { return std::nullopt; }
  std::optional<QString> getCountryCode() override { return "US"; }
  std::optional<bool> getSimReady() override { return std::nullopt; }
  std::optional<QString> getNetWorkDetailType() override { return "ethernet"; }
  QString stopLoggerService() override {
    ++loggerStops;
    return loggerStopFailure;
  }
};

// Nothing is drawn: calls change the flags, which the test reads. Events go the other way, through
// `listener`, which a test can call as a window would.
struct FakeWindow final : WindowHost {
  WindowListener* listener = nullptr;
  bool preventClose = false;
  bool visible = true;
  // Set and not cleared again here; `visible` does not change with it.
  bool destroyed = false;
  bool systemOverlays = true;

  void setListener(WindowListener* given) override { listener = given; }
  void setPreventClose(bool prevent) override { preventClose = prevent; }
  bool isPreventClose() const override { return preventClose; }
  void show() override { visible = true; }
  void hide() override { visible = false; }
  void destroy() override { destroyed = true; }
  void showSystemOverlays(bool show) override { systemOverlays = show; }
};

struct FakeTray final : TrayHost {
  // To act as a desktop without a tray, set this to false before the app asks.
  bool available = true;
  TrayListener* listener = nullptr;
  QString icon;
  QList<TrayMenuItem> menu;
  // Stays true once set, so a test that looks for a second opening must clear it first.
  bool menuOpen = false;

  bool isAvailable() const override { return available; }
  void setListener(TrayListener* given) override { listener = given; }
  void setIcon(const QString& assetPath) override { icon = assetPath; }
  void setContextMenu(const QList<TrayMenuItem>& items) override { menu = items; }
  void popUpContextMenu() override { menuOpen = true; }
  // The empty icon is the only trace of this call; the menu and listener stay.
  void destroy() override { icon.clear(); }
};

struct FakeOverlay final : LoadingOverlay {
  // A flag and not a count: after two `show` calls, one `dismiss` clears it.
  bool showing = false;

  void show() override { showing = true; }
  void dismiss() override { showing = false; }
  void showToast(const QString& message) override { toasts += message; }

  QStringList toasts;
};

// All lists hold placement ids.
struct FakeAdPlugin final : AdPlugin {
  // Set by the test. Loading does not add to it, so a loaded id is not ready until the test says
  // so.
  QStringList ready;
  QStringList loaded;
  QStringList shown;
  // Holds the latest load only, while `loaded` keeps every id, repeats included.
  AdLoadOptions lastOptions;
  AdViewLayout lastLayout;

  void load(AdKind, const QString& id, const AdLoadOptions& options) override {
    loaded += id;
    lastOptions = options;
  }
  void show(AdKind, const QString& id) override { shown += id; }
  bool isReady(AdKind, const QString& id) override { return ready.contains(id); }
  QString loadStatus(AdKind, const QString&) override { return "idle"; }
  // Gives all ready ids, whatever kind or placement is asked for.
  QString validAds(AdKind, const QString&) override { return ready.join(','); }
  QQuickItem* createView(AdKind kind, const QString& id, const AdViewLayout& layout) override;
};

}  // namespace tarvikvpn::testing
