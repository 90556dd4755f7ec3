/*
 * Reads and writes a stream as size-prefixed plain chunks. The reader keeps what is left of the
 * current chunk between calls, and takes a new size field only once that is 0.
 */
#include "duvu/common/crypto/chunk/chunk_stream.h"

namespace duvu::crypto {

Task<Result<buf::MultiBuffer>> ChunkStreamReader::ReadMultiBuffer() {
  if (left_in_chunk_ == 0) {
    if (max_chunks_ > 0 && chunks_begun_ == max_chunks_) co_return ErrEOF;
    std::array<uint8_t, ChunkSizeParser::kMaxSizeBytes> storage;
    const ByteSpan field = std::span(storage).first(size_parser_->SizeBytes());
    CO_TRY(co_await inner_.ReadFull(field));
    ++chunks_begun_;
    left_in_chunk_ = CO_TRY(size_parser_->Decode(field));
    if (left_in_chunk_ == 0) co_return ErrEOF;
  }
  buf::MultiBuffer data = CO_TRY(NoEOF(co_await inner_.ReadAtMost(left_in_chunk_)));
  // Fewer bytes than asked for may have come; the next call goes on with the rest.
  left_in_chunk_ -= data.Len();
  co_return data;
}

Task<Result<>> ChunkStreamWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  buf::MultiBuffer chunks;
  // Runs once even for empty data, which gives the size 0 that ends a stream.
  do {
    buf::MultiBuffer piece = data.SplitSize(buf::kSize);
    size_parser_->Encode(static_cast<uint16_t>(piece.Len()),
                         chunks.Append({}).Extend(size_parser_->SizeBytes()));
    chunks.MergeMulti(std::move(piece));
  } while (!data.IsEmpty());
  return inner_.WriteMultiBuffer(std::move(chunks));
}

}  // namespace duvu::crypto
