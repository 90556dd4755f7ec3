// Turns values into the text of errors and log lines.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <type_traits>

namespace duvu {

// As in "150ms" or "1m2.5s".
std::string DurationText(std::chrono::nanoseconds duration);

// Texts stand for themselves, numbers are decimal and lists read "[a b c]". Other types offer a String()
// member, or a ToString() function beside them.
template <class T>
void AppendText(std::string& out, const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view> || std::is_same_v<T, char>) {
    out += value;
  } else if constexpr (requires { value.String(); }) {
    out += value.String();
  } else if constexpr (requires { ToString(value); }) {
    out += ToString(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_enum_v<T>) {
    out += std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_convertible_v<T, std::chrono::nanoseconds>) {
    out += DurationText(value);
  } else {
    out += '[';
    const char* separator = "";
    for (const auto& element : value) {
      out += separator;
      AppendText(out, element);
      separator = " ";
    }
    out += ']';
  }
}

// The texts of all values, with nothing between them.
template <class... Values>
std::string Concat(const Values&... values) {
  std::string out;
  (AppendText(out, values), ...);
  return out;
}

}  // namespace duvu
