/*
 * Each value leaves a 32-bit fingerprint in one of two buckets, and a fingerprint can be moved
 * between them without knowing its value.
 */
#include "duvu/common/antireplay/cuckoo_filter.h"

#include <algorithm>

#include "duvu/common/antireplay/salted_hash.h"

namespace duvu::antireplay {
namespace {

constexpr size_t kBuckets = 1 << 15;
constexpr int kMaxMoves = 500;

// XOR undoes itself: fingerprint 3 leads from bucket 5 to 6 and from 6 back to 5.
size_t OtherBucket(size_t bucket, uint32_t fingerprint) { return (bucket ^ fingerprint) % kBuckets; }

}  // namespace

bool CuckooFilter::InsertUnique(ByteView value) {
  buckets_.resize(kBuckets);
  const auto hash = SaltedHash(value);
  // 0 would read as a free place.
  uint32_t fingerprint = std::max(static_cast<uint32_t>(hash[0]), 1u);
  size_t bucket = hash[1] % kBuckets;
  for (const size_t home : {bucket, OtherBucket(bucket, fingerprint)}) {
    if (std::ranges::count(buckets_[home], fingerprint) > 0) return false;
  }

  if (Place(bucket, fingerprint)) return true;
  for (int move = 0; move < kMaxMoves; ++move) {
    bucket = OtherBucket(bucket, fingerprint);
    if (Place(bucket, fingerprint)) break;
    // Evicts a fingerprint, which next tries its own other bucket; the one in hand after 500 moves
    // is forgotten.
    std::swap(fingerprint, buckets_[bucket][std::rotr(hash[2], move) % 4]);
  }
  return true;
}

bool CuckooFilter::Place(size_t bucket, uint32_t fingerprint) {
  const auto free = std::ranges::find(buckets_[bucket], 0u);
  if (free == buckets_[bucket].end()) return false;
  *free = fingerprint;
  return true;
}

}  // namespace duvu::antireplay
