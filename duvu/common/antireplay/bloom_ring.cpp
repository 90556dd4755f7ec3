/*
 * Spreads values over a ring of Bloom filters. Check adds a value only when no slot has it; Add
 * fills one slot at a time and, after a full round, reuses the oldest.
 */
#include "duvu/common/antireplay/bloom_ring.h"

#include <algorithm>

#include "duvu/common/antireplay/salted_hash.h"

namespace duvu::antireplay {
namespace {

// Sized for a false-positive rate of 1e-7 a slot, since every test asks all ten.
constexpr size_t kSlotCapacity = 100'000;
constexpr size_t kSlotBits = 3'355'000;
// At 33.55 bits a value the best number of probes is 33.55 * ln 2, about 23.
constexpr size_t kProbes = 23;

std::array<size_t, kProbes> Positions(ByteView value) {
  const auto hash = SaltedHash(value);
  std::array<size_t, kProbes> positions;
  for (size_t i = 0; i < kProbes; ++i) positions[i] = (hash[0] + i * hash[1] + i * i * hash[2]) % kSlotBits;
  return positions;
}

}  // namespace

bool BloomRing::Check(ByteView value) {
  if (Test(value)) return false;
  Add(value);
  return true;
}

void BloomRing::Add(ByteView value) {
  if (entries_in_current_ == kSlotCapacity) {
    current_ = (current_ + 1) % slots_.size();
    entries_in_current_ = 0;
  }
  std::vector<bool>& slot = slots_[current_];
  // After a full round each wipe forgets 100,000 values, leaving 900,000 before the new one.
  if (entries_in_current_++ == 0) slot.assign(kSlotBits, false);
  for (const size_t position : Positions(value)) slot[position] = true;
}

bool BloomRing::Test(ByteView value) const {
  const auto positions = Positions(value);
  return std::ranges::any_of(slots_, [&](const std::vector<bool>& slot) {
    // A slot not yet reached has no bits to index.
    return !slot.empty() && std::ranges::all_of(positions, [&](size_t position) { return slot[position]; });
  });
}

}  // namespace duvu::antireplay
