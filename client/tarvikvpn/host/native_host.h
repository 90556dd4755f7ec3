// What the app asks of the operating system. An answer that the system cannot give is absent.
#pragma once

#include <QString>
#include <optional>

namespace tarvikvpn {

enum class ConnectionType { none, wifi, mobile, ethernet, vpn, other };

struct PackageInfo {
  QString packageName;
  QString version;
};

struct DeviceInfo {
  QString productName;
  qint64 majorVersion = 0;
  qint64 systemMemoryInMegabytes = 0;
};

class NativeHost {
 public:
  virtual ~NativeHost() = default;

  virtual PackageInfo packageInfo() = 0;
  virtual std::optional<DeviceInfo> deviceInfo() = 0;
  virtual std::optional<qint64> getMainProcessPid() = 0;
  // A loopback TCP port that was free a moment ago.
  virtual std::optional<quint16> unusedPort() = 0;
  virtual ConnectionType connectionType() = 0;

  // A bare language code.
  virtual std::optional<QString> getSystemLocale() = 0;
  virtual std::optional<QString> getMacAddress() = 0;
  virtual std::optional<double> getPhoneBootTime() = 0;
  virtual std::optional<QString> getCountryCode() = 0;
  virtual std::optional<bool> getSimReady() = 0;
  virtual std::optional<QString> getNetWorkDetailType() = 0;

  // Asks the host's own log service, if it has one, to end. The failure's text, or nothing.
  virtual QString stopLoggerService() = 0;
};

}  // namespace tarvikvpn
