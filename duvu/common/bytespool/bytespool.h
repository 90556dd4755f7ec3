// Recycled blocks of 2, 8, 32 and 128 KiB, so that moving data allocates nothing. Blocks are never cleared:
// they hold what their last user left. What a burst leaves in the pool goes back once the burst is over, when
// the loop calls ReleaseUnused now and then.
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

// Whether the pool keeps any free block.
bool KeepsAny();

struct Released {
  bool some;
  bool all;
};
// Frees the blocks that nobody took from the pool since the call before: the pool then keeps only what was
// in use lately. Tells whether it freed some, and whether that was all it kept.
Released ReleaseUnused();

// Hands the heap's free memory back to the operating system, as after a burst.
void ReleaseFreeHeap();

}  // namespace duvu::bytespool
