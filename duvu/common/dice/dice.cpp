/*
 * Steps a 64-bit state to give repeatable rolls, and keeps one such generator for each thread.
 * Roll may take several draws from RollUint64, so its use of the state depends on the values
 * drawn.
 */
#include "duvu/common/dice/dice.h"

#include <random>

#include "duvu/common/errors/errors.h"

namespace duvu::dice {

// SplitMix64.
uint64_t DeterministicDice::RollUint64() {
  uint64_t bits = state_ += 0x9e3779b97f4a7c15;
  bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9;
  bits = (bits ^ bits >> 27) * 0x94d049bb133111eb;
  return bits ^ bits >> 31;
}

int64_t DeterministicDice::Roll(int64_t n) {
  Require(n >= 1, "a die needs a side");
  if (n == 1) return 0;
  // Draws below the threshold would favour the small results.
  const auto sides = static_cast<uint64_t>(n);
  // Unsigned negation makes this 2^64 mod n. For n = 10 it is 6: draws 0 to 5 are thrown away, and
  // the rest divide evenly.
  const uint64_t threshold = -sides % sides;
  uint64_t draw = RollUint64();
  while (draw < threshold) draw = RollUint64();
  return static_cast<int64_t>(draw % sides);
}

DeterministicDice& Shared() {
  thread_local DeterministicDice dice = [] {
    std::random_device system;
    return DeterministicDice(std::uniform_int_distribution<int64_t>()(system));
  }();
  return dice;
}

}  // namespace duvu::dice
