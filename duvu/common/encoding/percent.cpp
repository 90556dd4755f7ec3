/*
 * Escapes text byte by byte for a query and undoes it, so multi-byte characters become several
 * escapes.
 */
#include "duvu/common/encoding/percent.h"

#include "duvu/common/encoding/hex.h"
#include "duvu/common/text/strings.h"

namespace duvu::encoding {

std::string EncodeQueryComponent(std::string_view text) {
  std::string out;
  for (const char& c : text) {
    if (IsLetterOrDigit(c) || std::string_view("-._~").contains(c)) {
      out += c;
    } else {
      // A slash becomes "%2F".
      out += c == ' ' ? "+" : '%' + ToUpper(EncodeHex(AsBytes({&c, 1})));
    }
  }
  return out;
}

std::optional<std::string> DecodeQueryComponent(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i] == '+' ? ' ' : text[i];
      continue;
    }
    // The start is at most the text's size, so substr cannot throw.
    const std::optional<uint8_t> byte = ParseInteger<uint8_t>(text.substr(i + 1, 2), 16);
    // The length check catches a cut escape such as "%4", whose lone digit may still parse.
    if (!byte || i + 2 >= text.size()) return std::nullopt;
    out += static_cast<char>(*byte);
    i += 2;
  }
  return out;
}

}  // namespace duvu::encoding
