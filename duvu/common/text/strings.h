// Everyday operations on text. Case means ASCII case; returned views point into the argument.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/text/concat.h"

namespace duvu {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr bool IsLetter(char c) { return ToLower(c) >= 'a' && ToLower(c) <= 'z'; }
constexpr bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualFold(std::string_view a, std::string_view b);

// Without the Unicode white space at either end.
std::string_view TrimSpace(std::string_view text);

// Always at least one piece; empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text, char separator);

template <class Range>
std::string Join(const Range& values, std::string_view separator) {
  std::string out;
  std::string_view next;
  for (const auto& value : values) {
    out += next;
    AppendText(out, value);
    next = separator;
  }
  return out;
}

// The whole text as a number that fits T. Only a signed T accepts a sign.
template <std::integral T>
std::optional<T> ParseInteger(std::string_view text, int base = 10) {
  if (std::is_signed_v<T> && text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace duvu
