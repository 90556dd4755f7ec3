#include "duvu/common/buf/multi_buffer.h"

#include <algorithm>
#include <utility>

namespace duvu::buf {

MultiBuffer MultiBuffer::FromBytes(ByteView bytes) {
  MultiBuffer data;
  data.Reserve((bytes.size() + kSize - 1) / kSize);
  data.MergeBytes(bytes);
  return data;
}

size_t MultiBuffer::Len() const {
  size_t total = 0;
  for (const Buffer& buffer : *this) total += buffer.Len();
  return total;
}

bool MultiBuffer::IsEmpty() const { return std::ranges::all_of(*this, &Buffer::IsEmpty); }

std::string MultiBuffer::String() const {
  std::string text;
  text.reserve(Len());
  for (const Buffer& buffer : *this) text += buffer.String();
  return text;
}

size_t MultiBuffer::Copy(ByteSpan out) const {
  size_t copied = 0;
  for (const Buffer& buffer : *this) {
    if (copied == out.size()) break;
    const size_t count = std::min(buffer.Len(), out.size() - copied);
    std::copy_n(buffer.Bytes().data(), count, out.data() + copied);
    copied += count;
  }
  return copied;
}

ByteView MultiBuffer::Peek(size_t offset, ByteSpan scratch) const {
  size_t copied = 0;
  for (const Buffer& buffer : *this) {
    ByteView bytes = buffer.Bytes();
    if (offset >= bytes.size()) {
      offset -= bytes.size();
      continue;
    }
    bytes = bytes.subspan(std::exchange(offset, 0));
    if (copied == 0 && bytes.size() >= scratch.size()) return bytes.first(scratch.size());
    const size_t count = std::min(bytes.size(), scratch.size() - copied);
    std::copy_n(bytes.data(), count, scratch.data() + copied);
    if ((copied += count) == scratch.size()) break;
  }
  return scratch.first(copied);
}

Buffer& MultiBuffer::Append(Buffer buffer) {
  // A list that is filled and drained without ever running empty must not grow for ever.
  if (first_ > Count()) buffers_.erase(buffers_.begin(), buffers_.begin() + std::exchange(first_, 0));
  return buffers_.emplace_back(std::move(buffer));
}

void MultiBuffer::MergeMulti(MultiBuffer more) {
  if (Count() == 0) {
    *this = std::move(more);
    return;
  }
  for (Buffer& buffer : more) Append(std::move(buffer));
}

void MultiBuffer::MergeBytes(ByteView bytes) {
  if (Count() > 0) bytes = bytes.subspan(buffers_.back().Write(bytes));
  while (!bytes.empty()) bytes = bytes.subspan(Append(Buffer()).Write(bytes));
}

Buffer MultiBuffer::SplitFirst() {
  Require(Count() > 0, "no buffer to split off");
  return std::move(buffers_[first_++]);
}

size_t MultiBuffer::SplitBytes(ByteSpan out) {
  const size_t count = Copy(out);
  Advance(count);
  return count;
}

size_t MultiBuffer::SplitFirstBytes(ByteSpan out) { return Count() > 0 ? SplitFirst().Read(out) : 0; }

MultiBuffer MultiBuffer::SplitSize(size_t size) {
  if (Count() > 0 && size < begin()->Len()) return Buffer::FromBytes(Must(begin()->ReadBytes(size)));
  MultiBuffer front;
  while (Count() > 0 && begin()->Len() <= size) size -= front.Append(SplitFirst()).Len();
  return front;
}

void MultiBuffer::Advance(size_t count) {
  while (Count() > 0 && begin()->Len() <= count) count -= SplitFirst().Len();
  if (Count() > 0) begin()->Advance(count);
}

void MultiBuffer::Compact() {
  if (Count() < 2) return;
  Buffer* last = begin();
  for (Buffer* next = last + 1; next != end(); ++next) {
    if (next->Len() <= last->Room().size()) {
      last->Write(next->Bytes());
    } else if (++last != next) {
      *last = std::move(*next);
    }
  }
  buffers_.erase(buffers_.begin() + (last + 1 - buffers_.data()), buffers_.end());
}

}  // namespace duvu::buf
