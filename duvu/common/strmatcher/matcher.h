// One pattern for domain names.
#pragma once

#include <optional>
#include <string>

#include "duvu/common/strmatcher/regex.h"

namespace duvu::strmatcher {

enum class Type : uint8_t {
  // The text equals the pattern.
  Full,
  // It contains the pattern.
  Substr,
  // It equals the pattern, or ends with a dot and the pattern.
  Domain,
  // It contains a match of the pattern.
  Regex,
};

// Compares case as it stands.
class Matcher {
 public:
  // Fails for a regular expression that does not compile.
  static Result<Matcher> New(Type type, std::string pattern);

  bool Match(std::string_view text) const;
  // As a configuration writes it: "domain:example.com".
  std::string String() const;

  Type Kind() const { return type_; }
  const std::string& Pattern() const { return pattern_; }

 private:
  Matcher(Type type, std::string pattern) : type_(type), pattern_(std::move(pattern)) {}

  Type type_;
  std::string pattern_;
  std::optional<Regex> regex_;
};

// Calls `visit` with the domain and then with what follows each of its dots, until it returns true.
template <class Visitor>
bool AnySuffix(std::string_view domain, Visitor visit) {
  while (!visit(domain)) {
    const size_t dot = domain.find('.');
    if (dot == domain.npos) return false;
    domain.remove_prefix(dot + 1);
  }
  return true;
}

}  // namespace duvu::strmatcher
