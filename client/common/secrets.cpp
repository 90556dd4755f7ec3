#include "client/common/secrets.h"

#include <algorithm>
#include <array>

namespace tarvikvpn {
namespace {

constexpr std::array<std::string_view, 6> kSecretKeys = {"authorization", "token",  "password",
                                                         "verifyCode",    "appKey", "config"};

// A text may hold JSON, whole or broken, where nobody can tell the end of a value: all after the key goes.
void maskInText(json::string& text) {
  for (const std::string_view key : kSecretKeys) {
    for (const char* closingQuote : {"\"", "\\"}) {
      const std::size_t at = text.find('"' + std::string(key) + closingQuote);
      if (at == json::string::npos) continue;
      text.resize(at + 1 + key.size());
      text.append("\":").append(kMask);
    }
  }
}

void mask(json::value& value) {
  if (auto* object = value.if_object()) {
    for (auto& entry : *object) {
      if (isSecretKey(entry.key())) {
        entry.value() = kMask;
      } else {
        mask(entry.value());
      }
    }
  } else if (auto* array = value.if_array()) {
    for (auto& item : *array) mask(item);
  } else if (auto* text = value.if_string()) {
    maskInText(*text);
  }
}

}  // namespace

bool isSecretKey(std::string_view key) { return std::ranges::count(kSecretKeys, key) > 0; }

json::value maskSecrets(json::value value) {
  mask(value);
  return value;
}

}  // namespace tarvikvpn
