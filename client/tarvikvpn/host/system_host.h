// The native host of the real system, from what Qt knows about it.
#pragma once

#include "client/tarvikvpn/host/native_host.h"

namespace tarvikvpn {

class SystemHost : public NativeHost {
 public:
  PackageInfo packageInfo() override;
  std::optional<DeviceInfo> deviceInfo() override;
  std::optional<qint64> getMainProcessPid() override;
  std::optional<quint16> unusedPort() override;
  ConnectionType connectionType() override;
  std::optional<QString> getSystemLocale() override;
  std::optional<QString> getMacAddress() override;
  // Milliseconds since the epoch.
  std::optional<double> getPhoneBootTime() override;
  std::optional<QString> getCountryCode() override;
  std::optional<bool> getSimReady() override;
  std::optional<QString> getNetWorkDetailType() override;
  // There is none: the app's records go to the engine, which saves them as it ends.
  QString stopLoggerService() override { return {}; }
};

}  // namespace tarvikvpn
