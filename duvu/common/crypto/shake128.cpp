/*
 * Computes SHAKE128 on a state of 25 64-bit lanes. The constructor absorbs the input, pads it and
 * permutes, which leaves the first output block ready; Read then hands out bytes and permutes
 * again whenever a block is used up.
 */
#include "duvu/common/crypto/shake128.h"

#include <bit>
#include <utility>

namespace duvu::crypto {
namespace {

// Bytes absorbed or read per permutation, of the 200 in the state.
constexpr size_t kRate = 168;

// Keccak-f[1600]. The rotation amounts and round constants are computed as the standard defines them.
void Permute(std::array<uint64_t, 25>& a) {
  uint8_t lfsr = 1;
  for (int round = 0; round < 24; ++round) {
    // Theta.
    std::array<uint64_t, 5> parity{};
    for (size_t i = 0; i < 25; ++i) parity[i % 5] ^= a[i];
    for (size_t i = 0; i < 25; ++i) a[i] ^= parity[(i + 4) % 5] ^ std::rotl(parity[(i + 1) % 5], 1);

    // Rho and pi.
    uint64_t carried = a[1];
    for (size_t t = 0, x = 1, y = 0; t < 24; ++t) {
      x = std::exchange(y, (2 * x + 3 * y) % 5);
      // The first step moves a[1], rotated by 1, to a[10], and carries the old a[10] on.
      carried = std::exchange(a[x + 5 * y], std::rotl(carried, static_cast<int>((t + 1) * (t + 2) / 2 % 64)));
    }

    // Chi.
    for (size_t y = 0; y < 25; y += 5) {
      // A copy, since the loop overwrites lanes that later ones still need.
      const std::array row = {a[y], a[y + 1], a[y + 2], a[y + 3], a[y + 4]};
      for (size_t x = 0; x < 5; ++x) a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
    }

    // Iota.
    for (int j = 0; j < 7; ++j) {
      if (lfsr & 1) a[0] ^= uint64_t{1} << ((1 << j) - 1);
      lfsr = static_cast<uint8_t>((lfsr << 1) ^ (lfsr & 0x80 ? 0x71 : 0));
    }
  }
}

}  // namespace

Shake128::Shake128(ByteView input) {
  size_t position = 0;
  for (const uint8_t byte : input) {
    Absorb(position, byte);
    if (++position == kRate) {
      Permute(lanes_);
      position = 0;
    }
  }
  // After a full last block the padding starts a block of its own. With one byte left, both marks
  // share it as 0x9f.
  Absorb(position, 0x1f);
  Absorb(kRate - 1, 0x80);
  Permute(lanes_);
}

void Shake128::Read(ByteSpan out) {
  for (uint8_t& byte : out) {
    if (position_ == kRate) {
      Permute(lanes_);
      position_ = 0;
    }
    byte = static_cast<uint8_t>(lanes_[position_ / 8] >> (position_ % 8 * 8));
    ++position_;
  }
}

void Shake128::Absorb(size_t position, uint8_t byte) {
  // Lanes are filled from the low byte up: position 10 is bits 16 to 23 of lane 1.
  lanes_[position / 8] ^= uint64_t{byte} << (position % 8 * 8);
}

}  // namespace duvu::crypto
