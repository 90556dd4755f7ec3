// One pooled block with a window of content in it: the unit in which all data moves. It has one owner, and
// returns to the pool by itself. Bytes outside the window are left over from other connections, so whatever
// Extend adds must be overwritten.
#pragma once

#include <optional>

#include "duvu/common/bytespool/bytespool.h"
#include "duvu/common/net/destination.h"

namespace duvu::buf {

inline constexpr size_t kSize = 8192;

class Buffer {
 public:
  // Empty, with room for kSize bytes.
  Buffer() : block_(kSize) {}
  // A copy of bytes that fit one buffer. More than kSize is a broken contract, so a caller with outside input
  // checks its size first or uses MultiBuffer::FromBytes.
  static Buffer FromBytes(ByteView bytes);

  Buffer(Buffer&& other) noexcept { *this = std::move(other); }
  Buffer& operator=(Buffer&& other) noexcept {
    block_ = std::move(other.block_);
    start_ = std::exchange(other.start_, 0);
    end_ = std::exchange(other.end_, 0);
    UDP = std::move(other.UDP);
    return *this;
  }

  size_t Len() const { return end_ - start_; }
  bool IsEmpty() const { return start_ == end_; }
  bool IsFull() const { return Room().empty(); }

  ByteSpan Bytes() { return block_.Span().subspan(start_, Len()); }
  ByteView Bytes() const { return block_.Span().subspan(start_, Len()); }
  std::string_view String() const { return AsText(Bytes()); }
  uint8_t Byte(size_t index) const { return block_.Span()[Position(index)]; }
  void SetByte(size_t index, uint8_t value) { block_.Span()[Position(index)] = value; }

  // The free space behind the content. Fill some, then Extend by that much.
  ByteSpan Room() const { return block_.Span().subspan(end_); }
  // Grows the content at its end, which must have the room, and gives the new bytes.
  ByteSpan Extend(size_t count) {
    Require(count <= Room().size(), "extending out of bound");
    end_ += count;
    return Bytes().last(count);
  }

  // Appends as much as fits, and tells how much that was.
  size_t Write(ByteView bytes);
  size_t WriteString(std::string_view text) { return Write(AsBytes(text)); }
  Result<> WriteByte(uint8_t byte);

  // Moves as much as fits out of the front, and tells how much that was.
  size_t Read(ByteSpan out);
  // Take from the front, or fail with ErrEOF and take nothing. The view lasts as long as the buffer.
  Result<ByteView> ReadBytes(size_t count);
  Result<uint8_t> ReadByte();

  // Drops up to `count` bytes from the front.
  void Advance(size_t count) { start_ += std::min(count, Len()); }
  // Makes the content the bytes from `from` up to `to`, both counted from its present start.
  void Resize(size_t from, size_t to);
  void Clear() { start_ = end_ = 0; }

  // For a datagram, its far end: the target on the way out, the source on the way back.
  std::optional<net::Destination> UDP;

 private:
  size_t Position(size_t index) const {
    Require(index < Len(), "buffer index out of range");
    return start_ + index;
  }

  bytespool::Block block_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
};

}  // namespace duvu::buf
