#include "duvu/common/bytespool/bytespool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <span>

#include <sanitizer/asan_interface.h>

namespace duvu::bytespool {
namespace {

// Of each class, so that a burst does not pin its memory for good.
constexpr size_t kMostKeptBytes = 4 << 20;

// Of all classes, so that the loop can tell without a lock whether there is anything to release.
std::atomic<size_t> kept_blocks = 0;

// A stack of free blocks, linked through their first bytes.
class SizeClass {
 public:
  constexpr explicit SizeClass(size_t size) : size_(size) {}
  size_t Size() const { return size_; }

  void* Pop() {
    const std::lock_guard lock(lock_);
    return PopLocked();
  }

  bool Push(void* block) {
    const std::lock_guard lock(lock_);
    if (kept_ >= kMostKeptBytes) return false;
    kept_ += size_;
    kept_blocks.fetch_add(1, std::memory_order_relaxed);
    top_ = new (block) Link{top_};
    ASAN_POISON_MEMORY_REGION(top_ + 1, size_ - sizeof(Link));
    return true;
  }

  // Frees as many blocks as were never taken since the call before; gives how many.
  size_t ReleaseUnused() {
    const std::lock_guard lock(lock_);
    const size_t released = unused_ / size_;
    for (size_t count = 0; count < released; ++count) ::operator delete(PopLocked());
    unused_ = kept_;
    return released;
  }

 private:
  struct Link {
    Link* next;
  };
  void* PopLocked() {
    if (!top_) return nullptr;
    ASAN_UNPOISON_MEMORY_REGION(top_, size_);
    kept_ -= size_;
    unused_ = std::min(unused_, kept_);
    kept_blocks.fetch_sub(1, std::memory_order_relaxed);
    return std::exchange(top_, top_->next);
  }

  const size_t size_;
  size_t kept_ = 0;
  // The least that was kept since the last release: what lay unused all that time.
  size_t unused_ = 0;
  Link* top_ = nullptr;
  // Nearly every block is taken and freed on the loop's thread, so the lock is hardly ever contended; one
  // that is sleeps rather than spins.
  std::mutex lock_;
};

// Made on first use and never destroyed, as a block may be taken while other files' globals are made and
// freed while they are destroyed, and not every system's mutex can be made at compile time.
std::span<SizeClass> Classes() {
  static auto* const classes = new std::array<SizeClass, 4>{SizeClass(2 << 10), SizeClass(8 << 10),
                                                            SizeClass(32 << 10), SizeClass(128 << 10)};
  return *classes;
}

SizeClass* ClassFor(size_t size) {
  for (SizeClass& candidate : Classes()) {
    if (size <= candidate.Size()) return &candidate;
  }
  return nullptr;
}

}  // namespace

Block::Block(size_t size) {
  void* block = nullptr;
  if (SizeClass* pool = ClassFor(size)) {
    size = pool->Size();
    block = pool->Pop();
  }
  bytes_ = {static_cast<uint8_t*>(block ? block : ::operator new(size)), size};
}

void Block::Free(ByteSpan bytes) {
  SizeClass* pool = ClassFor(bytes.size());
  if (!pool || !pool->Push(bytes.data())) ::operator delete(bytes.data());
}

bool KeepsAny() { return kept_blocks.load(std::memory_order_relaxed) > 0; }

Released ReleaseUnused() {
  size_t released = 0;
  for (SizeClass& pool : Classes()) released += pool.ReleaseUnused();
  return {.some = released > 0, .all = !KeepsAny()};
}

}  // namespace duvu::bytespool
