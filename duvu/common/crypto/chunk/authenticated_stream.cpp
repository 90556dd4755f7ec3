#include "duvu/common/crypto/chunk/authenticated_stream.h"

#include "duvu/common/crypto/random.h"

namespace duvu::crypto {
namespace {

constexpr size_t kMaxChunksPerRead = 16;

// The next bytes in one piece: where they are when one buffer holds them all, else gathered in `scratch`.
ByteView Peek(const buf::MultiBuffer& data, ByteSpan scratch) {
  if (data.Count() > 0 && data.begin()->Len() >= scratch.size())
    return data.begin()->Bytes().first(scratch.size());
  return scratch.first(data.Copy(scratch));
}

// The next `size` bytes, which the data holds, where they lie; none when they lie in too many buffers.
std::optional<std::span<const ByteView>> Pieces(const buf::MultiBuffer& data, size_t size,
                                                std::array<ByteView, Aead::kMostPieces>& storage) {
  size_t count = 0;
  for (const buf::Buffer& buffer : data) {
    if (size == 0) break;
    if (buffer.Len() == 0) continue;
    if (count == storage.size()) return std::nullopt;
    storage[count] = buffer.Bytes().first(std::min(size, buffer.Len()));
    size -= storage[count++].size();
  }
  return std::span(storage).first(count);
}

// Both read what they seal or open where it lies in the buffers, rather than gather it first.
Result<ByteSpan> OpenFrom(Authenticator& auth, ByteSpan out, const buf::MultiBuffer& sealed) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(sealed, out.size(), storage)) return auth.OpenPieces(out, *pieces);
  return auth.Open(out, Peek(sealed, out));
}

Result<ByteSpan> SealFrom(Authenticator& auth, ByteSpan out, const buf::MultiBuffer& plaintext, size_t size) {
  std::array<ByteView, Aead::kMostPieces> storage;
  if (const auto pieces = Pieces(plaintext, size, storage)) return auth.SealPieces(out, *pieces);
  return auth.Seal(out, Peek(plaintext, out.first(size)));
}

}  // namespace

Task<Result<buf::MultiBuffer>> AuthenticationReader::ReadMultiBuffer() {
  buf::MultiBuffer out;
  while (!end_ && out.Count() < kMaxChunksPerRead) {
    if (inner_.BufferedBytes() < BytesNeeded()) {
      if (out.Count() > 0) break;
      const Result<> filled = co_await inner_.Fill(BytesNeeded());
      CO_TRY(header_ ? NoEOF(filled) : filled);
    }
    if (const Result<> taken = header_ ? TakeBody(out) : TakeHeader(); !taken) end_ = taken.error();
  }
  if (out.Count() == 0) co_return *end_;
  co_return out;
}

Result<> AuthenticationReader::TakeHeader() {
  std::array<uint8_t, ChunkSizeParser::kMaxSizeBytes> storage;
  const ByteSpan field = std::span(storage).first(format_.size_parser->SizeBytes());
  inner_.Held().SplitBytes(field);
  const uint16_t padding = format_.padding ? format_.padding->NextPaddingLen() : 0;
  const size_t size = TRY(format_.size_parser->Decode(field));

  const size_t empty_chunk = format_.auth->Overhead() + padding;
  if (size == empty_chunk) return ErrEOF;
  if (size < empty_chunk) return Fail("chunk too short: ", size);
  header_ = {size, padding};
  return {};
}

Result<> AuthenticationReader::TakeBody(buf::MultiBuffer& out) {
  const auto [size, padding] = *std::exchange(header_, std::nullopt);
  const size_t sealed_size = size - padding;
  buf::MultiBuffer& held = inner_.Held();

  if (sealed_size <= buf::kSize) {
    buf::Buffer buffer;
    const ByteSpan room = buffer.Room().first(sealed_size);
    buffer.Extend(TRY(OpenFrom(*format_.auth, room, held)).size());
    out.Append(std::move(buffer));
  } else {
    const bytespool::Block block(sealed_size);
    const ByteSpan room = block.Span().first(sealed_size);
    const ByteView plaintext = TRY(OpenFrom(*format_.auth, room, held));
    if (format_.transfer_type == protocol::TransferType::Stream) {
      out.MergeBytes(plaintext);
    } else if (plaintext.size() <= buf::kSize) {
      out.Append(buf::Buffer::FromBytes(plaintext));
    }
  }
  held.Advance(size);
  return {};
}

Task<Result<>> AuthenticationWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  const bool packets = format_.transfer_type == protocol::TransferType::Packet && !data.IsEmpty();
  buf::MultiBuffer chunks = packets ? SealPackets(std::move(data)) : CO_TRY(SealStream(std::move(data)));
  if (chunks.IsEmpty()) co_return {};
  co_return co_await inner_.WriteMultiBuffer(std::move(chunks));
}

Result<buf::MultiBuffer> AuthenticationWriter::SealStream(buf::MultiBuffer data) {
  buf::MultiBuffer chunks;
  chunks.Reserve(data.Count() + 1);
  size_t left = data.Len();
  do {
    const size_t size = std::min(left, MaxPayload());
    chunks.Append(TRY(SealChunk(data, size)));
    left -= size;
  } while (left > 0);
  return chunks;
}

// The size is tested before any padding is drawn: a draw without a chunk would put the peer out of step.
buf::MultiBuffer AuthenticationWriter::SealPackets(buf::MultiBuffer data) {
  buf::MultiBuffer chunks;
  for (buf::Buffer& packet : data) {
    const size_t size = packet.Len();
    if (size == 0 || size > MaxPayload()) continue;
    buf::MultiBuffer source = std::move(packet);
    if (auto chunk = SealChunk(source, size)) chunks.Append(std::move(*chunk));
  }
  return chunks;
}

size_t AuthenticationWriter::MaxPayload() const {
  return buf::kSize - format_.size_parser->SizeBytes() - format_.auth->Overhead() -
         (format_.padding ? format_.padding->MaxPaddingLen() : 0);
}

Result<buf::Buffer> AuthenticationWriter::SealChunk(buf::MultiBuffer& source, size_t size) {
  const size_t sealed_size = size + format_.auth->Overhead();
  const size_t padding = format_.padding ? format_.padding->NextPaddingLen() : 0;
  const size_t total = format_.size_parser->SizeBytes() + sealed_size + padding;
  if (total > buf::kSize) return Fail("size too large: ", total);

  buf::Buffer chunk;
  format_.size_parser->Encode(static_cast<uint16_t>(sealed_size + padding),
                              chunk.Extend(format_.size_parser->SizeBytes()));
  const ByteSpan sealed = chunk.Extend(sealed_size);
  TRY(SealFrom(*format_.auth, sealed, source, size));
  source.Advance(size);
  FillRandom(chunk.Extend(padding));
  return chunk;
}

}  // namespace duvu::crypto
