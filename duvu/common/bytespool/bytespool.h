// Recycled blocks of 2, 8, 32 and 128 KiB, so that moving data allocates nothing. Blocks are never cleared:
// they hold what their last user left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "duvu/common/bytes/bytes.h"

namespace duvu::bytespool {

// Returns to the pool by itself.
class Block {
 public:
  Block() = default;
  // At least `size` bytes. Beyond the largest class it is a plain allocation.
  explicit Block(size_t size);
  Block(Block&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
  Block& operator=(Block other) noexcept {
    std::swap(bytes_, other.bytes_);
    return *this;
  }
  ~Block() {
    if (bytes_.data()) Free(bytes_);
  }

  ByteSpan Span() const { return bytes_; }

 private:
  static void Free(ByteSpan bytes);
  ByteSpan bytes_;
};

}  // namespace duvu::bytespool
