/*
 * Writes each byte as two digits, high half first, and reads such pairs back, refusing text of odd
 * length.
 */
#include "duvu/common/encoding/hex.h"

#include <charconv>

namespace duvu::encoding {

std::string EncodeHex(ByteView data) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(data.size() * 2);
  for (const uint8_t byte : data) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

Result<Bytes> DecodeHex(std::string_view text) {
  if (text.size() % 2 != 0) return Error("odd length hex string");
  Bytes data(text.size() / 2);
  for (size_t i = 0; i < data.size(); ++i) {
    const char* pair = &text[2 * i];
    // Both characters must be consumed: for "4g" parsing stops after the 4, which alone would pass
    // as a number.
    if (std::from_chars(pair, pair + 2, data[i], 16).ptr != pair + 2) return Error("invalid hex digit");
  }
  return data;
}

}  // namespace duvu::encoding
