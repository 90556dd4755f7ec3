#include "ostrel_sdk/proxy/scripts/checks/constant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel::scripts {
namespace {

constexpr int kMaxBits = 126;

std::optional<Constant> ParseInteger(std::string_view digits, int base) {
  Integer value = 0;
  for (const char& c : digits) {
    int digit = 0;
    if (std::from_chars(&c, &c + 1, digit, base).ec != std::errc{} || value >> (kMaxBits - 4)) return {};
    value = value * base + digit;
  }
  if (digits.empty()) return {};
  return value;
}

std::optional<Constant> FoldIntegers(std::string_view op, Integer a, Integer b) {
  Integer result = 0;
  if (op == "&") return a & b;
  if (op == "|") return a | b;
  if (op == "^") return a ^ b;
  if (op == "&^") return a & ~b;
  if (op == ">>" && b >= 0) return a >> std::min<Integer>(b, kMaxBits + 1);
  if (op == "<<" && b >= 0 && b <= kMaxBits) return FoldIntegers("*", a, Integer{1} << b);
  if (op == "/" && b == -1) return FoldIntegers("-", 0, a);
  if (op == "/" && b != 0) return a / b;
  if (op == "%" && b != 0) return b == -1 ? 0 : a % b;
  if (op == "+" && !__builtin_add_overflow(a, b, &result)) return result;
  if (op == "-" && !__builtin_sub_overflow(a, b, &result)) return result;
  if (op == "*" && !__builtin_mul_overflow(a, b, &result)) return result;
  return {};
}

std::optional<Constant> FoldFloats(std::string_view op, double a, double b) {
  if (op == "/" && b == 0) return {};
  const double result = op == "+" ? a + b : op == "-" ? a - b : op == "*" ? a * b : a / b;
  if (!std::isfinite(result)) return {};
  return result + 0.0;  // Constants have no negative zero.
}

}  // namespace

std::optional<Constant> ParseNumber(std::string literal) {
  std::erase(literal, '_');
  const std::string_view text = literal;
  const char prefix = text.size() > 1 && text[0] == '0' ? static_cast<char>(text[1] | 0x20) : '\0';
  if (prefix == 'x') return ParseInteger(text.substr(2), 16);
  if (prefix == 'o') return ParseInteger(text.substr(2), 8);
  if (prefix == 'b') return ParseInteger(text.substr(2), 2);
  if (text.find_first_of(".eE") == std::string_view::npos) return ParseInteger(text, prefix ? 8 : 10);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return {};
  return value;
}

std::optional<Constant> Represent(const Constant& value, const Type& type) {
  const auto* integer = std::get_if<Integer>(&value);
  const auto* real = std::get_if<double>(&value);
  if (type.kind == Kind::kBool && std::holds_alternative<bool>(value)) return value;
  if (type.kind == Kind::kString && std::holds_alternative<std::string>(value)) return value;
  if (!type.IsNumeric() || (!integer && !real)) return {};
  if (type.kind == Kind::kFloat) {
    const double number = real ? *real : static_cast<double>(*integer);
    if (type.bits == 64) return number;
    if (std::abs(number) > std::numeric_limits<float>::max()) return {};
    return static_cast<double>(static_cast<float>(number));
  }
  if (real && (std::trunc(*real) != *real || std::abs(*real) > std::ldexp(1, kMaxBits))) return {};
  const Integer number = real ? static_cast<Integer>(*real) : *integer;
  if (type.untyped) return number;
  const Integer limit = Integer{1} << (type.kind == Kind::kInt ? type.bits - 1 : type.bits);
  if (number >= limit || number < (type.kind == Kind::kInt ? -limit : 0)) return {};
  return number;
}

std::optional<Constant> Fold(std::string_view op, const Constant& left, const Constant& right) {
  if (op == "==") return left == right;
  if (op == "!=") return left != right;
  if (op == "<") return left < right;
  if (op == "<=") return left <= right;
  if (op == ">") return left > right;
  if (op == ">=") return left >= right;
  if (op == "min" || op == "&&") return std::min(left, right);
  if (op == "max" || op == "||") return std::max(left, right);
  if (const auto* text = std::get_if<std::string>(&left)) return *text + std::get<std::string>(right);
  if (const auto* real = std::get_if<double>(&left)) return FoldFloats(op, *real, std::get<double>(right));
  return FoldIntegers(op, std::get<Integer>(left), std::get<Integer>(right));
}

}  // namespace ostrel::scripts
