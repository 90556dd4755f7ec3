#include "client/tarvikvpn/utils/formater.h"

#include <QStringList>
#include <cmath>

namespace tarvikvpn {
namespace {

struct RateUnit {
  double bytes;
  const char* name;
  int decimals;
};

RateUnit unitFor(double bytesPerSecond) {
  for (const RateUnit unit : {RateUnit{0x1p30, "G/s", 1}, {0x1p20, "M/s", 1}, {0x1p10, "K/s", 1}}) {
    if (bytesPerSecond >= unit.bytes) return unit;
  }
  return {1, "B/s", 0};
}

}  // namespace

qint64 Formater::versionToNumber(const QString& version) {
  const QStringList parts = version.split('.');
  return 100LL * parts.value(0).toInt() + 10LL * parts.value(1).toInt() + parts.value(2).toInt();
}

QString Formater::formatWindowsNetworkSpeedByteText(double bytesPerSecond) {
  if (!(bytesPerSecond > 1)) return "0";
  const RateUnit unit = unitFor(bytesPerSecond);
  // Rounded here, because printing would round a tie to the even digit.
  const double scale = std::pow(10, unit.decimals);
  return QString::number(std::round(bytesPerSecond / unit.bytes * scale) / scale, 'f', unit.decimals);
}

QString Formater::networkSpeedUnit(double bytesPerSecond) { return unitFor(bytesPerSecond).name; }

QString formatTime(qint64 number) { return (number > 9 ? "" : "0") + QString::number(number); }

QString constructTime(qint64 seconds) {
  constexpr qint64 kHour = 3600;
  if (seconds <= 0 || seconds >= 60 * kHour) return "00:00";
  const QString minutesAndSeconds = formatTime(seconds % kHour / 60) + ':' + formatTime(seconds % 60);
  return seconds < kHour ? minutesAndSeconds : formatTime(seconds / kHour) + ':' + minutesAndSeconds;
}

}  // namespace tarvikvpn
