#include "duvu/common/crypto/chunk/size_parser.h"

#include <algorithm>

namespace duvu::crypto {

void PlainChunkSizeParser::Encode(uint16_t size, ByteSpan field) {
  std::ranges::copy(BigEndian(size), field.begin());
}

void AEADChunkSizeParser::Encode(uint16_t size, ByteSpan field) {
  Must(auth_->Seal(field, BigEndian(static_cast<uint16_t>(size - auth_->Overhead()))));
}

Result<uint16_t> AEADChunkSizeParser::Decode(ByteView field) {
  std::array<uint8_t, 2> plain;
  TRY(auth_->Open(plain, field));
  // The sum must fit the field's type, or a long chunk would pass for a short one.
  const size_t size = LoadBigEndian<uint16_t>(plain) + auth_->Overhead();
  if (size > UINT16_MAX) return Fail("chunk size too large: ", size);
  return static_cast<uint16_t>(size);
}

}  // namespace duvu::crypto
