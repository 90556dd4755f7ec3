// Random picks that need not be secret. Keys and identifiers come from crypto/random.h. Safe on any thread.
#pragma once

#include <concepts>
#include <cstdint>

namespace duvu::dice {

// The same seed gives the same rolls.
class DeterministicDice {
 public:
  explicit DeterministicDice(int64_t seed) : state_(static_cast<uint64_t>(seed)) {}

  // Uniform from 0 to n - 1; n is at least 1.
  int64_t Roll(int64_t n);
  uint64_t RollUint64();

 private:
  uint64_t state_;
};

// This thread's generator, seeded by the system.
DeterministicDice& Shared();

template <std::integral T>
T Roll(T n) {
  return static_cast<T>(Shared().Roll(static_cast<int64_t>(n)));
}
inline uint64_t RollUint64() { return Shared().RollUint64(); }
inline uint16_t RollUint16() { return static_cast<uint16_t>(RollUint64() >> 48); }

}  // namespace duvu::dice
