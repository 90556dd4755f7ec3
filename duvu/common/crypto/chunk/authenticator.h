// Seals and opens the successive messages of one direction of a stream, keeping count of the nonces.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "duvu/common/crypto/aead.h"

namespace duvu::crypto {

// What it gives stays valid until its next call.
using BytesGenerator = std::move_only_function<ByteView()>;

// Counts up, little-endian, before every nonce; so the first is `start` plus one.
BytesGenerator GenerateIncreasingNonce(Bytes start);
// Counts from zero.
BytesGenerator GenerateAEADNonceWithSize(size_t size);

// The nonce of a message that is sealed or opened apart from the others.
struct Nonce {
  std::array<uint8_t, 24> bytes;
  size_t size;
  ByteView View() const { return std::span(bytes).first(size); }
};

class Authenticator {
 public:
  virtual ~Authenticator() = default;

  // For sealing or opening messages apart from the others, as on another thread: a cipher keyed as this
  // one's, and the nonce of the next message, which is used up. Only an authenticator that needs no more for
  // a message than a nonce can be apart; it gives both.
  virtual bool CanBeApart() const { return false; }
  virtual std::unique_ptr<Aead> CloneAead() const { return nullptr; }
  virtual Result<Nonce> DrawNonce() { return Fail("this authenticator seals its messages itself"); }

  virtual size_t NonceSize() const = 0;
  virtual size_t Overhead() const = 0;
  // Both give the part of `out` that they filled; `out` may start where the input does.
  virtual Result<ByteSpan> Seal(ByteSpan out, ByteView plaintext) = 0;
  virtual Result<ByteSpan> Open(ByteSpan out, ByteView sealed) = 0;
  // The same for input in at most Aead::kMostPieces pieces, which `out` must not overlap. Unless overridden
  // they are gathered into `out` first.
  virtual Result<ByteSpan> SealPieces(ByteSpan out, std::span<const ByteView> plaintext);
  virtual Result<ByteSpan> OpenPieces(ByteSpan out, std::span<const ByteView> sealed);
};

// Every call uses up one nonce, also when it fails.
class AEADAuthenticator final : public Authenticator {
 public:
  AEADAuthenticator(std::unique_ptr<Aead> aead, BytesGenerator nonces, BytesGenerator additional_data = {})
      : aead_(std::move(aead)), nonces_(std::move(nonces)), additional_data_(std::move(additional_data)) {}

  size_t NonceSize() const override { return aead_->NonceSize(); }
  size_t Overhead() const override { return Aead::kOverhead; }
  Result<ByteSpan> Seal(ByteSpan out, ByteView plaintext) override;
  Result<ByteSpan> Open(ByteSpan out, ByteView sealed) override;
  Result<ByteSpan> SealPieces(ByteSpan out, std::span<const ByteView> plaintext) override;
  Result<ByteSpan> OpenPieces(ByteSpan out, std::span<const ByteView> sealed) override;
  bool CanBeApart() const override { return !additional_data_; }
  std::unique_ptr<Aead> CloneAead() const override;
  Result<Nonce> DrawNonce() override;

 private:
  Result<ByteView> NextNonce();
  ByteView NextAdditionalData() { return additional_data_ ? additional_data_() : ByteView(); }

  std::unique_ptr<Aead> aead_;
  BytesGenerator nonces_;
  BytesGenerator additional_data_;
};

}  // namespace duvu::crypto
