// The cryptographically secure random source. Safe on any thread; aborts if the system has no entropy.
#pragma once

#include <array>

#include "duvu/common/bytes/bytes.h"

namespace duvu::crypto {

void FillRandom(ByteSpan out);

Bytes RandomBytes(size_t size);

template <size_t N>
std::array<uint8_t, N> RandomArray() {
  std::array<uint8_t, N> out;
  FillRandom(out);
  return out;
}

// A uniform value in [0, limit). The limit must not be 0.
uint64_t RandomBelow(uint64_t limit);

}  // namespace duvu::crypto
