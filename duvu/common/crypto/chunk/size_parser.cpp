/*
 * Turns chunk sizes into fields and back, either in the clear or sealed.
 */
#include "duvu/common/crypto/chunk/size_parser.h"

#include <algorithm>

namespace duvu::crypto {

void PlainChunkSizeParser::Encode(uint16_t size, ByteSpan field) {
  std::ranges::copy(BigEndian(size), field.begin());
}

void AEADChunkSizeParser::Encode(uint16_t size, ByteSpan field) {
  // `size` counts the overhead, so it must be at least that large. With an overhead of 16, 116 is
  // sealed as 100.
  Must(auth_->Seal(field, BigEndian(static_cast<uint16_t>(size - auth_->Overhead()))));
}

Result<size_t> AEADChunkSizeParser::Decode(ByteView field) {
  std::array<uint8_t, 2> plain;
  TRY(auth_->Open(plain, field));
  // Added as size_t, so a sum above 65535 does not wrap before the check.
  const size_t size = LoadBigEndian<uint16_t>(plain) + auth_->Overhead();
  if (size > max_size_) return Fail("chunk size too large: ", size);
  return size;
}

}  // namespace duvu::crypto
