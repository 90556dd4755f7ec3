/*
 * Computes two table-driven CRCs, which share one template, and FNV-1a, a byte at a time. A result
 * passed back as `previous` continues the same checksum.
 */
#include "duvu/common/crypto/checksum.h"

#include <array>

namespace duvu::crypto {
namespace {

template <class Word, Word Polynomial>
Word ReflectedCrc(ByteView data, Word previous) {
  static constexpr auto kTable = [] {
    std::array<Word, 256> table{};
    for (size_t i = 0; i < table.size(); ++i) {
      auto entry = static_cast<Word>(i);
      // Each entry is the effect of shifting one byte out, lowest bit first.
      for (int bit = 0; bit < 8; ++bit) entry = (entry >> 1) ^ (entry & 1 ? Polynomial : 0);
      table[i] = entry;
    }
    return table;
  }();
  // This undoes the inversion at the return, so calls can be chained; a `previous` of 0 starts
  // from all ones.
  Word crc = ~previous;
  for (const uint8_t byte : data) crc = kTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
  return ~crc;
}

}  // namespace

uint32_t Crc32(ByteView data, uint32_t previous) {
  return ReflectedCrc<uint32_t, 0xedb88320>(data, previous);
}

uint64_t Crc64(ByteView data, uint64_t previous) {
  return ReflectedCrc<uint64_t, 0xc96c5795d7870f42>(data, previous);
}

uint32_t Fnv1a32(ByteView data, uint32_t previous) {
  for (const uint8_t byte : data) previous = (previous ^ byte) * 0x01000193;
  return previous;
}

}  // namespace duvu::crypto
