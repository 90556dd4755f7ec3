#include "duvu/common/text/concat.h"

#include <cstdint>

namespace duvu {
namespace {

// value / unit as a decimal without trailing zeros; unit is a power of ten.
std::string Decimal(uint64_t value, uint64_t unit) {
  std::string fraction = std::to_string(value % unit + unit).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return Concat(value / unit, fraction.empty() ? "" : ".", fraction);
}

std::string MagnitudeText(uint64_t ns) {
  constexpr uint64_t kSecond = 1'000'000'000, kMinute = 60 * kSecond, kHour = 60 * kMinute;
  if (ns == 0) return "0s";
  if (ns < 1'000) return Concat(ns, "ns");
  if (ns < 1'000'000) return Decimal(ns, 1'000) + "µs";
  if (ns < kSecond) return Decimal(ns, 1'000'000) + "ms";
  std::string out;
  if (ns >= kHour) out += Concat(ns / kHour, "h");
  if (ns >= kMinute) out += Concat(ns % kHour / kMinute, "m");
  return out + Decimal(ns % kMinute, kSecond) + "s";
}

}  // namespace

std::string DurationText(std::chrono::nanoseconds duration) {
  const auto ns = static_cast<uint64_t>(duration.count());
  return duration.count() < 0 ? "-" + MagnitudeText(-ns) : MagnitudeText(ns);
}

}  // namespace duvu
