#include "duvu/common/buf/buffered_reader.h"

namespace duvu::buf {

Task<Result<>> BufferedReader::Fill(size_t count) {
  for (size_t have = held_.Len(); have < count;) {
    auto data = co_await inner_->ReadMultiBuffer();
    if (!data) co_return have > 0 && data.error().Is(ErrEOF) ? ErrUnexpectedEOF : data.error();
    const size_t got = data->Len();
    // A peer that sends a field byte by byte must not cost us a buffer for each.
    if (have > 0 && got < kSize / 2) {
      for (const Buffer& buffer : *data) held_.MergeBytes(buffer.Bytes());
    } else {
      held_.MergeMulti(std::move(*data));
    }
    have += got;
  }
  co_return {};
}

// With nothing held it is the inner read itself, so that a copy that waits through it holds no frame of ours.
Task<Result<MultiBuffer>> BufferedReader::ReadMultiBuffer() {
  if (held_.IsEmpty()) return inner_->ReadMultiBuffer();
  return TakeHeld();
}

Task<Result<MultiBuffer>> BufferedReader::TakeHeld() { co_return std::move(held_); }

Task<Result<size_t>> BufferedReader::Read(ByteSpan out) {
  CO_TRY(co_await Fill(1));
  co_return held_.SplitBytes(out);
}

Task<Result<MultiBuffer>> BufferedReader::ReadAtMost(size_t size) {
  CO_TRY(co_await Fill(1));
  held_.Advance(0);
  co_return held_.SplitSize(size);
}

Task<Result<>> BufferedReader::ReadFull(ByteSpan out) {
  if (held_.Len() < out.size()) CO_TRY(co_await Fill(out.size()));
  held_.SplitBytes(out);
  co_return {};
}

Task<Result<>> BufferedReader::ReadFull(Buffer& buffer, size_t count) {
  if (count > buffer.Room().size()) co_return Fail("out of bound: ", kSize - buffer.Room().size() + count);
  CO_TRY(co_await Fill(count));
  held_.SplitBytes(buffer.Extend(count));
  co_return {};
}

Task<Result<Bytes>> BufferedReader::ReadBytes(size_t count) {
  CO_TRY(co_await Fill(count));
  Bytes bytes(count);
  held_.SplitBytes(bytes);
  co_return bytes;
}

Task<Result<std::string>> BufferedReader::ReadString(size_t count) {
  const Bytes bytes = CO_TRY(co_await ReadBytes(count));
  co_return std::string(AsText(bytes));
}

Task<Result<uint8_t>> BufferedReader::ReadByte() {
  const auto bytes = CO_TRY(co_await ReadArray<1>());
  co_return bytes[0];
}

Task<Result<uint16_t>> BufferedReader::ReadUint16() {
  const auto bytes = CO_TRY(co_await ReadArray<2>());
  co_return LoadBigEndian<uint16_t>(bytes);
}

Task<Result<>> BufferedReader::Discard(size_t count) {
  for (size_t left = count; left > 0;) {
    const Result<> filled = co_await Fill(1);
    CO_TRY(left == count ? filled : NoEOF(filled));
    const size_t dropped = std::min(left, held_.Len());
    held_.Advance(dropped);
    left -= dropped;
  }
  co_return {};
}

}  // namespace duvu::buf
