// Remembers which counters of a session have been seen, so that packets may be reordered but never repeated.
// A ring of bit blocks, as in RFC 6479.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace duvu::proxy::wireguard::device {

class ReplayWindow {
  static constexpr uint64_t kBlockBits = 64;
  static constexpr uint64_t kBlocks = 128;

 public:
  // How far a counter may lag behind the highest one.
  static constexpr uint64_t kSize = (kBlocks - 1) * kBlockBits;

  bool IsFresh(uint64_t counter) const {
    if (counter > highest_) return true;
    return highest_ - counter <= kSize && !(ring_[counter / kBlockBits % kBlocks] & Bit(counter));
  }

  // For a fresh counter, once its packet has proved authentic.
  void Record(uint64_t counter) {
    if (counter > highest_) {
      const uint64_t last = highest_ / kBlockBits;
      const uint64_t entered = std::min(counter / kBlockBits - last, kBlocks);
      for (uint64_t i = 1; i <= entered; ++i) ring_[(last + i) % kBlocks] = 0;
      highest_ = counter;
    }
    ring_[counter / kBlockBits % kBlocks] |= Bit(counter);
  }

 private:
  static uint64_t Bit(uint64_t counter) { return uint64_t{1} << counter % kBlockBits; }

  uint64_t highest_ = 0;
  std::array<uint64_t, kBlocks> ring_{};
};

}  // namespace duvu::proxy::wireguard::device
