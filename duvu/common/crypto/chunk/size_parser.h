// The size field that starts every chunk, and the length of the padding that may end it.
#pragma once

#include "duvu/common/crypto/chunk/authenticator.h"

namespace duvu::crypto {

// A field has SizeBytes() bytes, and never more than kMaxSizeBytes.
class ChunkSizeParser {
 public:
  static constexpr size_t kMaxSizeBytes = 2 + Aead::kOverhead;

  virtual ~ChunkSizeParser() = default;

  virtual size_t SizeBytes() const = 0;
  virtual void Encode(uint16_t size, ByteSpan field) = 0;
  virtual Result<uint16_t> Decode(ByteView field) = 0;
};

// Both ends draw the same lengths, once for every chunk and before its size field is encoded or decoded.
class PaddingLengthGenerator {
 public:
  virtual ~PaddingLengthGenerator() = default;

  virtual uint16_t MaxPaddingLen() const = 0;
  virtual uint16_t NextPaddingLen() = 0;
};

// Two bytes, big-endian.
class PlainChunkSizeParser final : public ChunkSizeParser {
 public:
  size_t SizeBytes() const override { return 2; }
  void Encode(uint16_t size, ByteSpan field) override;
  Result<uint16_t> Decode(ByteView field) override { return LoadBigEndian<uint16_t>(field); }
};

// The size less the overhead, sealed. The authenticator may be that of the payloads too.
class AEADChunkSizeParser final : public ChunkSizeParser {
 public:
  explicit AEADChunkSizeParser(std::shared_ptr<AEADAuthenticator> auth) : auth_(std::move(auth)) {}

  size_t SizeBytes() const override { return 2 + auth_->Overhead(); }
  void Encode(uint16_t size, ByteSpan field) override;
  Result<uint16_t> Decode(ByteView field) override;

 private:
  std::shared_ptr<AEADAuthenticator> auth_;
};

}  // namespace duvu::crypto
