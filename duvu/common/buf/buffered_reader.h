// Reads a stream field by field, and afterwards hands out the rest in whole buffers.
//
// A read that needs several bytes takes all of them or none, so it can be cancelled without loss. It fails
// with ErrEOF when the stream ends before the first byte and with ErrUnexpectedEOF when it ends after it;
// NoEOF makes the first into the second for fields in the middle of a frame.
#pragma once

#include <array>

#include "duvu/common/buf/io.h"

namespace duvu::buf {

class BufferedReader final : public Reader {
 public:
  // `held` is served first.
  explicit BufferedReader(Reader& inner, MultiBuffer held = {}) : inner_(&inner), held_(std::move(held)) {}

  Task<Result<MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override { return inner_->IsTimeoutReader(); }
  bool WorksBesideLoop() const override { return inner_->WorksBesideLoop(); }
  void Interrupt() override { inner_->Interrupt(); }

  // Between one byte and as many as asked for.
  Task<Result<size_t>> Read(ByteSpan out);
  Task<Result<MultiBuffer>> ReadAtMost(size_t size);

  Task<Result<>> ReadFull(ByteSpan out);
  // Appends to the buffer, or fails when it has not the room.
  Task<Result<>> ReadFull(Buffer& buffer, size_t count);
  Task<Result<Bytes>> ReadBytes(size_t count);
  Task<Result<std::string>> ReadString(size_t count);
  Task<Result<uint8_t>> ReadByte();
  Task<Result<uint16_t>> ReadUint16();
  template <size_t N>
  Task<Result<std::array<uint8_t, N>>> ReadArray() {
    std::array<uint8_t, N> bytes;
    CO_TRY(co_await ReadFull(bytes));
    co_return bytes;
  }
  // Holds no more than one read at a time, so it is not undone by a cancellation.
  Task<Result<>> Discard(size_t count);

  // Reads until at least `count` bytes are held, without taking any.
  Task<Result<>> Fill(size_t count);
  // What has been read ahead. A caller may look at it, take from it and put back.
  MultiBuffer& Held() { return held_; }
  size_t BufferedBytes() const { return held_.Len(); }

 private:
  Task<Result<MultiBuffer>> TakeHeld();

  Reader* inner_;
  MultiBuffer held_;
};

}  // namespace duvu::buf
