#include "ostrel_sdk/proxy/scripts/syntax/runes.h"

#include <bit>

namespace ostrel::scripts {
namespace {

constexpr Rune kInvalid{0xFFFD, 1};

bool IsScalar(int64_t rune) { return rune >= 0 && rune <= 0x10FFFF && (rune < 0xD800 || rune > 0xDFFF); }

size_t WidthOf(int64_t rune) { return rune < 0x80 ? 1 : rune < 0x800 ? 2 : rune < 0x10000 ? 3 : 4; }

}  // namespace

Rune DecodeRune(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  const size_t width = std::countl_one(lead);
  if (width == 0) return {lead, 1};
  if (width == 1 || width > 4 || width > text.size()) return kInvalid;
  int32_t value = lead & (0x7F >> width);
  for (const char next : text.substr(1, width - 1)) {
    if ((next & 0xC0) != 0x80) return kInvalid;
    value = value << 6 | (next & 0x3F);
  }
  return IsScalar(value) && WidthOf(value) == width ? Rune{value, width} : kInvalid;
}

std::string EncodeRune(int64_t rune) {
  if (!IsScalar(rune)) rune = kInvalid.value;
  const size_t width = WidthOf(rune);
  std::string text(width, '\0');
  for (size_t i = width - 1; i > 0; --i, rune >>= 6) text[i] = static_cast<char>(0x80 | (rune & 0x3F));
  text[0] = static_cast<char>(width == 1 ? rune : (0xFF00 >> width) | rune);
  return text;
}

}  // namespace ostrel::scripts
