// A point in time with the offset from UTC at which it is shown, and its RFC 3339 text.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The default is the zero time, 0001-01-01T00:00:00Z, which a single count of nanoseconds could not reach.
struct Timestamp {
  std::chrono::sys_seconds seconds = std::chrono::sys_days{std::chrono::year{1} / 1 / 1};
  std::chrono::nanoseconds fraction{};
  std::chrono::minutes offset{};

  // The present, at the local offset.
  static Timestamp Now();
  static std::optional<Timestamp> Parse(std::string_view text);
  std::string String() const;

  bool operator==(const Timestamp&) const = default;
};

}  // namespace ostrel
