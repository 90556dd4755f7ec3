// A list of buffers whose contents, joined, are the data of a stream; for datagrams, each buffer is one.
#pragma once

#include <string>
#include <vector>

#include "duvu/common/buf/buffer.h"

namespace duvu::buf {

class MultiBuffer {
 public:
  MultiBuffer() = default;
  MultiBuffer(Buffer buffer) { Append(std::move(buffer)); }
  static MultiBuffer FromBytes(ByteView bytes);

  MultiBuffer(MultiBuffer&& other) noexcept { *this = std::move(other); }
  MultiBuffer& operator=(MultiBuffer&& other) noexcept {
    buffers_ = std::exchange(other.buffers_, {});
    first_ = std::exchange(other.first_, 0);
    return *this;
  }

  // The buffers, some of which may be empty.
  Buffer* begin() { return buffers_.data() + first_; }
  Buffer* end() { return buffers_.data() + buffers_.size(); }
  const Buffer* begin() const { return buffers_.data() + first_; }
  const Buffer* end() const { return buffers_.data() + buffers_.size(); }
  size_t Count() const { return buffers_.size() - first_; }
  void Reserve(size_t count) { buffers_.reserve(first_ + count); }

  // The number of bytes.
  size_t Len() const;
  bool IsEmpty() const;
  std::string String() const;
  // Copies as much as fits without taking it, and tells how much that was.
  size_t Copy(ByteSpan out) const;
  // The next bytes from `offset` on in one piece, as many as `scratch` holds or fewer at the end: where they
  // lie when one buffer holds them all, else gathered in `scratch`. It drops no buffer, so that another
  // thread may run it on data that it was handed.
  ByteView Peek(size_t offset, ByteSpan scratch) const;

  // Gives the buffer in its new place.
  Buffer& Append(Buffer buffer);
  void MergeMulti(MultiBuffer more);
  // Fills up the last buffer first.
  void MergeBytes(ByteView bytes);

  // There must be a first buffer.
  Buffer SplitFirst();
  // Moves as much as fits out of the front, and tells how much that was.
  size_t SplitBytes(ByteSpan out);
  // The same for one datagram: what does not fit of the first buffer is lost.
  size_t SplitFirstBytes(ByteSpan out);
  // At most `size` bytes from the front. Only a first buffer that is too long is cut.
  MultiBuffer SplitSize(size_t size);
  // Drops up to `count` bytes from the front.
  void Advance(size_t count);

  // Joins neighbours that fit into one buffer. For streams only.
  void Compact();

 private:
  std::vector<Buffer> buffers_;
  // Those before it have been taken.
  size_t first_ = 0;
};

}  // namespace duvu::buf
