// An approximate set of fixed size: room for 131,072 values, of which a stranger matches one in about 500
// million tries. It takes no memory while it is empty. When it is full, a new value displaces an old one.
#pragma once

#include <array>
#include <vector>

#include "duvu/common/bytes/bytes.h"

namespace duvu::antireplay {

class CuckooFilter {
 public:
  // False when the value was there already.
  bool InsertUnique(ByteView value);
  void Clear() { buckets_ = std::vector<Bucket>(); }

 private:
  // Four fingerprints; 0 marks a free place.
  using Bucket = std::array<uint32_t, 4>;

  bool Place(size_t bucket, uint32_t fingerprint);

  std::vector<Bucket> buckets_;
};

}  // namespace duvu::antireplay
