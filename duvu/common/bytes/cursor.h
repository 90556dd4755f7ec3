// Reads the fields of a message that is already in memory. A read past the end gives zero or nothing and
// marks the cursor for good, so a parser checks once after a run of fields.
#pragma once

#include "duvu/common/bytes/bytes.h"

namespace duvu {

class ByteCursor {
 public:
  explicit ByteCursor(ByteView bytes) : rest_(bytes) {}

  ByteView Take(uint64_t size) {
    if (size > rest_.size()) {
      overrun_ = true;
      return rest_ = {};
    }
    const ByteView taken = rest_.first(size);
    rest_ = rest_.subspan(size);
    return taken;
  }

  // Big-endian.
  template <std::unsigned_integral T>
  T Read() {
    const ByteView field = Take(sizeof(T));
    return field.empty() ? 0 : LoadBigEndian<T>(field);
  }

  // A run of bytes that follows its own length.
  template <std::unsigned_integral Length>
  ByteView TakePrefixed() {
    return Take(Read<Length>());
  }

  ByteView Rest() const { return rest_; }
  bool Empty() const { return rest_.empty(); }
  bool Overrun() const { return overrun_; }

 private:
  ByteView rest_;
  bool overrun_ = false;
};

}  // namespace duvu
