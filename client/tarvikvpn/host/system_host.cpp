/*
 * Answers the host's questions from Qt's system, locale and network classes, and from machineFacts
 * for memory and uptime. The connection type and the hardware address both rest on the interface
 * that activeInterface picks, and the detail type is the connection type put into words. Nothing
 * is cached, so each call reads the system afresh.
 */
#include "client/tarvikvpn/host/system_host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QSysInfo>
#include <QTcpServer>

#include "client/tarvikvpn/host/machine/machine.h"

namespace tarvikvpn {
namespace {

// The first interface that can carry traffic; a physical one if there is any. Invalid when there is none.
QNetworkInterface activeInterface() {
  QNetworkInterface fallback;
  for (const QNetworkInterface& candidate : QNetworkInterface::allInterfaces()) {
    const auto flags = candidate.flags();
    // An interface that is up but has no address cannot carry traffic, so it is passed over too.
    if (!flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack) ||
        candidate.addressEntries().isEmpty()) {
      continue;
    }
    if (candidate.type() == QNetworkInterface::Ethernet || candidate.type() == QNetworkInterface::Wifi) {
      return candidate;
    }
    // Keeps the first other interface, such as a tunnel, but goes on looking for a physical one.
    if (!fallback.isValid()) fallback = candidate;
  }
  return fallback;
}

std::optional<QString> unlessEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional(text);
}

}  // namespace

PackageInfo SystemHost::packageInfo() { return {"tarvikvpn", TARVIK_VERSION}; }

std::optional<DeviceInfo> SystemHost::deviceInfo() {
  return DeviceInfo{.productName = QSysInfo::prettyProductName(),
                    .majorVersion = QSysInfo::kernelVersion().section('.', 0, 0).toInt(),
                    .systemMemoryInMegabytes = static_cast<qint64>(machineFacts().memoryBytes >> 20)};
}

std::optional<qint64> SystemHost::getMainProcessPid() { return QCoreApplication::applicationPid(); }

std::optional<quint16> SystemHost::unusedPort() {
  QTcpServer probe;
  probe.setProxy(QNetworkProxy::NoProxy);
  // Port 0 lets the system choose. The probe stops listening when it goes out of scope, which
  // frees the port for the caller, though another process may take it first.
  if (!probe.listen(QHostAddress::LocalHost, 0)) return std::nullopt;
  return probe.serverPort();
}

ConnectionType SystemHost::connectionType() {
  const QNetworkInterface active = activeInterface();
  if (!active.isValid()) return ConnectionType::none;
  switch (active.type()) {
    case QNetworkInterface::Wifi:
      return ConnectionType::wifi;
    case QNetworkInterface::Ethernet:
      return ConnectionType::ethernet;
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Ieee80216:
      return ConnectionType::mobile;
    // Reached only when no Ethernet or Wi-Fi interface is running with an address, as those win in
    // activeInterface.
    case QNetworkInterface::Virtual:
      return ConnectionType::vpn;
    default:
      return ConnectionType::other;
  }
}

std::optional<QString> SystemHost::getSystemLocale() {
  return unlessEmpty(QLocale::languageToCode(QLocale::system().language()));
}

std::optional<QString> SystemHost::getMacAddress() {
  // With no active interface the address is empty, and so the answer is absent.
  return unlessEmpty(activeInterface().hardwareAddress());
}

std::optional<double> SystemHost::getPhoneBootTime() {
  // Now less the uptime: at 1000000 ms with 400000 ms of uptime, the start was at 600000.
  return static_cast<double>(QDateTime::currentMSecsSinceEpoch() - machineFacts().uptime.count());
}

std::optional<QString> SystemHost::getCountryCode() {
  return unlessEmpty(QLocale::territoryToCode(QLocale::system().territory()));
}

std::optional<bool> SystemHost::getSimReady() { return std::nullopt; }

std::optional<QString> SystemHost::getNetWorkDetailType() {
  switch (connectionType()) {
    case ConnectionType::wifi:
      return "wifi";
    case ConnectionType::mobile:
      return "mobile";
    case ConnectionType::ethernet:
      return "ethernet";
    case ConnectionType::vpn:
      return "vpn";
    // Both no connection and an unrecognised one give no answer.
    default:
      return std::nullopt;
  }
}

}  // namespace tarvikvpn
