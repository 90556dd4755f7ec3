/*
 * Turns bytes into Base64 digits and back by way of a small bit buffer: bytes or digits enter at
 * the low end, and `count` says how many low bits are still unused. Higher bits are stale and get
 * masked or cut off. Both directions share the alphabet and the padding rule, so they agree on
 * each form.
 */
#include "duvu/common/encoding/base64.h"

namespace duvu::encoding {
namespace {

std::string_view Alphabet(Base64 form) {
  return form == Base64::kUrl || form == Base64::kRawUrl
             ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
             : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Fills the last group up to four: 2 digits need 2 signs, 3 need 1, and 4 need none.
size_t PaddingAfter(size_t digits, Base64 form) {
  return form == Base64::kStandard || form == Base64::kUrl ? (4 - digits % 4) % 4 : 0;
}

}  // namespace

std::string EncodeBase64(ByteView data, Base64 form) {
  const std::string_view alphabet = Alphabet(form);
  std::string text;
  text.reserve((data.size() + 2) / 3 * 4);
  uint32_t bits = 0;
  int count = 0;
  for (const uint8_t byte : data) {
    bits = bits << 8 | byte;
    for (count += 8; count >= 6; count -= 6) text += alphabet[bits >> (count - 6) & 63];
  }
  // Pads the last 2 or 4 bits with zeros on the right. The byte 0x4d gives T, leaves the bits 01,
  // and these become 16, so Q: "TQ==".
  if (count > 0) text += alphabet[bits << (6 - count) & 63];
  text.append(PaddingAfter(text.size(), form), '=');
  return text;
}

Result<Bytes> DecodeBase64(std::string_view text, Base64 form) {
  const std::string_view alphabet = Alphabet(form);
  Bytes data;
  data.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int count = 0;
  size_t digits = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') continue;
    if (text[i] == '=') {
      ++padding;
      continue;
    }
    const size_t value = alphabet.find(text[i]);
    // Once padding has begun, only more padding or line breaks may follow.
    if (value == std::string_view::npos || padding > 0)
      return Error(Concat("illegal base64 data at input byte ", i));
    ++digits;
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      data.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  // A single digit left over holds 6 bits, too few for a byte.
  if (digits % 4 == 1 || padding != PaddingAfter(digits, form)) return Error("illegal base64 data length");
  return data;
}

}  // namespace duvu::encoding
