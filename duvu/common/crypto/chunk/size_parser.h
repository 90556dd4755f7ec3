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
  virtual Result<size_t> Decode(ByteView field) = 0;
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
  Result<size_t> Decode(ByteView field) override { return LoadBigEndian<uint16_t>(field); }
};

// The size less the overhead, sealed. The authenticator may be that of the payloads too. A decoded size above
// `max_size` is refused, so that a format whose sizes fit in 16 bits does not take a longer chunk.
class AEADChunkSizeParser final : public ChunkSizeParser {
 public:
  explicit AEADChunkSizeParser(std::shared_ptr<AEADAuthenticator> auth, size_t max_size = UINT16_MAX)
      : auth_(std::move(auth)), max_size_(max_size) {}

  size_t SizeBytes() const override { return 2 + auth_->Overhead(); }
  void Encode(uint16_t size, ByteSpan field) override;
  Result<size_t> Decode(ByteView field) override;

 private:
  std::shared_ptr<AEADAuthenticator> auth_;
  size_t max_size_;
};

}  // namespace duvu::crypto
