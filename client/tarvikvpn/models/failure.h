// The app's error value. The one with neither code nor message stands for "no failure" in states.
#pragma once

#include <QString>
#include <expected>

namespace tarvikvpn {

struct Failure {
  QString code;
  QString message;

  bool isNotEmpty() const { return !code.isEmpty() || !message.isEmpty(); }
  bool operator==(const Failure&) const = default;
};

template <class T = void>
using Result = std::expected<T, Failure>;

}  // namespace tarvikvpn
