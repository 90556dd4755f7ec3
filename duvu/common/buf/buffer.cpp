#include "duvu/common/buf/buffer.h"

#include <algorithm>

namespace duvu::buf {

Buffer Buffer::FromBytes(ByteView bytes) {
  Buffer buffer;
  std::ranges::copy(bytes, buffer.Extend(bytes.size()).data());
  return buffer;
}

size_t Buffer::Write(ByteView bytes) {
  const size_t count = std::min(bytes.size(), Room().size());
  std::copy_n(bytes.data(), count, Extend(count).data());
  return count;
}

Result<> Buffer::WriteByte(uint8_t byte) {
  if (IsFull()) return Fail("buffer full");
  Extend(1)[0] = byte;
  return {};
}

size_t Buffer::Read(ByteSpan out) {
  const size_t count = std::min(out.size(), Len());
  std::copy_n(Bytes().data(), count, out.data());
  Advance(count);
  if (IsEmpty()) Clear();
  return count;
}

Result<ByteView> Buffer::ReadBytes(size_t count) {
  if (count > Len()) return ErrEOF;
  const ByteView taken = Bytes().first(count);
  Advance(count);
  return taken;
}

Result<uint8_t> Buffer::ReadByte() { return TRY(ReadBytes(1))[0]; }

void Buffer::Resize(size_t from, size_t to) {
  Require(from <= to && to <= block_.Span().size() - start_, "Invalid slice");
  end_ = start_ + to;
  start_ += from;
}

}  // namespace duvu::buf
