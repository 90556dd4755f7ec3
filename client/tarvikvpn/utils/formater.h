// Numbers as the user reads them.
#pragma once

#include <QString>

namespace tarvikvpn {

namespace Formater {

// "1.3.0" is 130.
qint64 versionToNumber(const QString& version);

// 1536 is "1.5", and its unit "K/s".
QString formatWindowsNetworkSpeedByteText(double bytesPerSecond);
QString networkSpeedUnit(double bytesPerSecond);

}  // namespace Formater

// At least two digits.
QString formatTime(qint64 number);
// "05:09" or "01:00:00"; "00:00" for anything but 1 s to 60 h.
QString constructTime(qint64 seconds);

}  // namespace tarvikvpn
