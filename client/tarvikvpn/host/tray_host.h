// The app's icon in the system tray.
#pragma once

#include <QList>
#include <QString>

namespace tarvikvpn {

struct TrayMenuItem {
  QString key;
  QString label;
  bool operator==(const TrayMenuItem&) const = default;
};

class TrayListener {
 public:
  virtual ~TrayListener() = default;
  virtual void onTrayIconMouseDown() = 0;
  virtual void onTrayIconRightMouseDown() = 0;
  virtual void onTrayMenuItemClick(const TrayMenuItem& item) = 0;
};

class TrayHost {
 public:
  virtual ~TrayHost() = default;

  // False on a desktop without a tray, where a hidden window could never be brought back.
  virtual bool isAvailable() const = 0;
  // Null removes the listener.
  virtual void setListener(TrayListener* listener) = 0;

  // Shows the icon of this asset path, such as "assets/ico/win_tray_connected.ico".
  virtual void setIcon(const QString& assetPath) = 0;
  virtual void setContextMenu(const QList<TrayMenuItem>& items) = 0;
  virtual void popUpContextMenu() = 0;
  // Removes the icon.
  virtual void destroy() = 0;
};

}  // namespace tarvikvpn
