// Authenticated encryption. An `Aead` is keyed once and then seals and opens any number of messages, on one
// thread at a time. A key or nonce of the wrong length, or too small an output, aborts.
#pragma once

#include <memory>
#include <span>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::crypto {

class Aead {
 public:
  // The length of the tag that follows every ciphertext.
  static constexpr size_t kOverhead = 16;
  // The most pieces that a message to open may lie in.
  static constexpr size_t kMostPieces = 8;

  virtual ~Aead() = default;

  virtual size_t NonceSize() const = 0;
  // Another with the same key, for another thread.
  virtual std::unique_ptr<Aead> Clone() const = 0;

  // Both give the part of `out` that they filled. To work in place, let `out` start where the input does;
  // any other overlap is forbidden. After a failed open the content of `out` is unspecified.
  ByteSpan SealTo(ByteSpan out, ByteView nonce, ByteView plaintext, ByteView additional = {});
  Result<ByteSpan> OpenTo(ByteSpan out, ByteView nonce, ByteView sealed, ByteView additional = {});

  // The same for input that lies in pieces, as in the buffers of a stream, taken as one message. `out` must
  // not overlap the pieces: each is read where it lies, which spares gathering them first.
  ByteSpan SealTo(ByteSpan out, ByteView nonce, std::span<const ByteView> plaintext,
                  ByteView additional = {});
  Result<ByteSpan> OpenTo(ByteSpan out, ByteView nonce, std::span<const ByteView> sealed,
                          ByteView additional = {});

  // The same into new storage, for headers and other one-off messages.
  Bytes Seal(ByteView nonce, ByteView plaintext, ByteView additional = {});
  Result<Bytes> Open(ByteView nonce, ByteView sealed, ByteView additional = {});

 private:
  // The pieces of `in` follow one another in `out`.
  virtual void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
                       ByteView additional) = 0;
  virtual bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
                       ByteView additional) = 0;
};

std::unique_ptr<Aead> NewAesGcm(ByteView key);             // key of 16, 24 or 32 bytes, nonce of 12
std::unique_ptr<Aead> NewChaCha20Poly1305(ByteView key);   // key of 32 bytes, nonce of 12
std::unique_ptr<Aead> NewXChaCha20Poly1305(ByteView key);  // key of 32 bytes, nonce of 24

}  // namespace duvu::crypto
