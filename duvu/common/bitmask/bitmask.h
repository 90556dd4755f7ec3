// A byte of flags, as protocol headers carry them.
#pragma once

#include <cstdint>

namespace duvu::bitmask {

struct Byte {
  // Whether any bit of the mask is set.
  constexpr bool Has(uint8_t mask) const { return (Bits & mask) != 0; }
  constexpr void Set(uint8_t mask) { Bits |= mask; }
  constexpr void Clear(uint8_t mask) { Bits &= ~mask; }
  constexpr void Toggle(uint8_t mask) { Bits ^= mask; }

  bool operator==(const Byte&) const = default;

  uint8_t Bits = 0;
};

}  // namespace duvu::bitmask
