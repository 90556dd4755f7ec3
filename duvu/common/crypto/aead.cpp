#include "duvu/common/crypto/aead.h"

#include <algorithm>
#include <array>

#include <openssl/core_names.h>
#include <sodium/core.h>
#include <sodium/crypto_aead_chacha20poly1305.h>
#include <sodium/crypto_aead_xchacha20poly1305.h>
#include <sodium/utils.h>

#include "duvu/common/crypto/evp_cipher.h"

namespace duvu::crypto {
namespace {

size_t SizeOf(std::span<const ByteView> pieces) {
  size_t size = 0;
  for (const ByteView piece : pieces) size += piece.size();
  return size;
}

// A key of the other library's AEADs, which take the key at each call.
class SodiumKey {
 public:
  explicit SodiumKey(ByteView key) {
    // Until it is initialised the library runs its slow portable code.
    static const bool initialised = sodium_init() >= 0;
    Require(initialised && key.size() == key_.size(), "cannot key the AEAD");
    std::ranges::copy(key, key_.begin());
  }
  // Only ever on purpose, for a clone of its AEAD.
  explicit SodiumKey(const SodiumKey& other) : key_(other.key_) {}
  SodiumKey& operator=(const SodiumKey&) = delete;
  ~SodiumKey() { sodium_memzero(key_.data(), key_.size()); }

  template <auto kEncryptDetached>
  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) const {
    uint8_t none = 0;
    const ByteView plain = Joined(out, in, none);
    kEncryptDetached(out, tag, nullptr, plain.data(), plain.size(), additional.data(), additional.size(),
                     nullptr, nonce.data(), key_.data());
  }

  template <auto kDecryptDetached>
  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) const {
    uint8_t none = 0;
    const ByteView sealed = Joined(out, in, none);
    return kDecryptDetached(out, nullptr, sealed.data(), sealed.size(), tag, additional.data(),
                            additional.size(), nonce.data(), key_.data()) == 0;
  }

 private:
  // The library takes one piece, so several are gathered into `out` and done there. It wants an address even
  // for no bytes, which an empty span need not have: then `out` points to `none`.
  static ByteView Joined(uint8_t*& out, std::span<const ByteView> in, uint8_t& none) {
    if (out == nullptr) out = &none;
    if (in.size() == 1 && !in.front().empty()) return in.front();
    uint8_t* end = out;
    for (const ByteView piece : in) end = std::ranges::copy(piece, end).out;
    return {out, end};
  }

  std::array<uint8_t, 32> key_;
};

class EvpAead : public Aead {
 public:
  EvpAead(detail::CipherMode mode, ByteView key) : context_(detail::NewCipherContext(mode, true, key)) {}

  size_t NonceSize() const override { return 12; }
  std::unique_ptr<Aead> Clone() const override { return std::unique_ptr<Aead>(new EvpAead(*this)); }

 protected:
  // The key schedule is copied, not made again.
  EvpAead(const EvpAead& other) : context_(reinterpret_cast<detail::CipherContext*>(EVP_CIPHER_CTX_new())) {
    Require(EVP_CIPHER_CTX_copy(Native(context_), Native(other.context_)) == 1, "the cipher failed");
  }

 private:
  static std::array<OSSL_PARAM, 2> TagParameter(uint8_t* tag) {
    return {{OSSL_PARAM_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, tag, kOverhead), OSSL_PARAM_END}};
  }

  // Only the nonce and the direction change: the key schedule is kept.
  void Run(bool encrypt, uint8_t* out, ByteView nonce, std::span<const ByteView> in, ByteView additional) {
    Require(EVP_CipherInit_ex2(Native(context_), nullptr, nullptr, nonce.data(), encrypt, nullptr) == 1,
            "the cipher failed");
    detail::Update(context_, nullptr, additional);
    for (const ByteView piece : in) {
      detail::Update(context_, out, piece);
      out += piece.size();
    }
  }

  bool Finish() {
    uint8_t none = 0;
    int written = 0;
    return EVP_CipherFinal_ex(Native(context_), &none, &written) == 1;
  }

  detail::CipherContextPtr context_;

 protected:
  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    Run(true, out, nonce, in, additional);
    Require(Finish() && EVP_CIPHER_CTX_get_params(Native(context_), TagParameter(tag).data()) == 1,
            "the cipher failed");
  }

  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    Run(false, out, nonce, in, additional);
    Require(EVP_CIPHER_CTX_set_params(Native(context_), TagParameter(const_cast<uint8_t*>(tag)).data()) == 1,
            "the cipher failed");
    return Finish();
  }
};

// OpenSSL's code is the faster over a long message, but each message costs it several calls through its
// providers; for the sealed two-byte lengths of a stream's chunks that is about a tenth of a chunk's cost.
// The other library does a short message in about three quarters of OpenSSL's time, up to some hundred bytes.
class ChaCha20Poly1305 final : public EvpAead {
 public:
  explicit ChaCha20Poly1305(ByteView key)
      : EvpAead(detail::CipherMode::kChaCha20Poly1305, key), short_(key) {}

  std::unique_ptr<Aead> Clone() const override { return std::unique_ptr<Aead>(new ChaCha20Poly1305(*this)); }

 private:
  ChaCha20Poly1305(const ChaCha20Poly1305& other) : EvpAead(other), short_(other.short_) {}

  // The most bytes of plaintext in a short message.
  static constexpr size_t kShort = 128;

  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    if (SizeOf(in) > kShort) return EvpAead::Encrypt(out, tag, nonce, in, additional);
    short_.Encrypt<crypto_aead_chacha20poly1305_ietf_encrypt_detached>(out, tag, nonce, in, additional);
  }

  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    if (SizeOf(in) > kShort) return EvpAead::Decrypt(out, tag, nonce, in, additional);
    return short_.Decrypt<crypto_aead_chacha20poly1305_ietf_decrypt_detached>(out, tag, nonce, in,
                                                                              additional);
  }

  SodiumKey short_;
};

class XChaCha20Poly1305 final : public Aead {
 public:
  explicit XChaCha20Poly1305(ByteView key) : key_(key) {}

  size_t NonceSize() const override { return 24; }
  std::unique_ptr<Aead> Clone() const override { return std::unique_ptr<Aead>(new XChaCha20Poly1305(*this)); }

 private:
  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    key_.Encrypt<crypto_aead_xchacha20poly1305_ietf_encrypt_detached>(out, tag, nonce, in, additional);
  }

  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, std::span<const ByteView> in,
               ByteView additional) override {
    return key_.Decrypt<crypto_aead_xchacha20poly1305_ietf_decrypt_detached>(out, tag, nonce, in, additional);
  }

  XChaCha20Poly1305(const XChaCha20Poly1305& other) : key_(other.key_) {}

  SodiumKey key_;
};

}  // namespace

ByteSpan Aead::SealTo(ByteSpan out, ByteView nonce, ByteView plaintext, ByteView additional) {
  return SealTo(out, nonce, std::span(&plaintext, 1), additional);
}

Result<ByteSpan> Aead::OpenTo(ByteSpan out, ByteView nonce, ByteView sealed, ByteView additional) {
  return OpenTo(out, nonce, std::span(&sealed, 1), additional);
}

ByteSpan Aead::SealTo(ByteSpan out, ByteView nonce, std::span<const ByteView> plaintext,
                      ByteView additional) {
  const size_t size = SizeOf(plaintext);
  Require(nonce.size() == NonceSize() && out.size() >= size + kOverhead, "invalid nonce or output size");
  Encrypt(out.data(), out.data() + size, nonce, plaintext, additional);
  return out.first(size + kOverhead);
}

Result<ByteSpan> Aead::OpenTo(ByteSpan out, ByteView nonce, std::span<const ByteView> sealed,
                              ByteView additional) {
  const size_t sealed_size = SizeOf(sealed);
  Require(nonce.size() == NonceSize() && out.size() + kOverhead >= sealed_size,
          "invalid nonce or output size");
  if (sealed_size < kOverhead) return Error("message authentication failed");

  // The tag is the last bytes, which may lie across the end of more than one piece.
  const size_t size = sealed_size - kOverhead;
  std::array<ByteView, kMostPieces> body;
  std::array<uint8_t, kOverhead> tag;
  size_t pieces = 0, offset = 0;
  for (const ByteView piece : sealed) {
    const size_t end = offset + piece.size();
    if (offset < size) {
      Require(pieces < body.size(), "too many pieces");
      body[pieces++] = piece.first(std::min(end, size) - offset);
    }
    if (end > size) {
      const size_t from = std::max(offset, size);
      std::ranges::copy(piece.subspan(from - offset), tag.begin() + (from - size));
    }
    offset = end;
  }
  if (!Decrypt(out.data(), tag.data(), nonce, std::span(body).first(pieces), additional))
    return Error("message authentication failed");
  return out.first(size);
}

Bytes Aead::Seal(ByteView nonce, ByteView plaintext, ByteView additional) {
  Bytes sealed(plaintext.size() + kOverhead);
  SealTo(sealed, nonce, plaintext, additional);
  return sealed;
}

Result<Bytes> Aead::Open(ByteView nonce, ByteView sealed, ByteView additional) {
  Bytes plaintext(sealed.size());
  plaintext.resize(TRY(OpenTo(plaintext, nonce, sealed, additional)).size());
  return plaintext;
}

std::unique_ptr<Aead> NewAesGcm(ByteView key) {
  return std::make_unique<EvpAead>(detail::CipherMode::kAesGcm, key);
}

std::unique_ptr<Aead> NewChaCha20Poly1305(ByteView key) { return std::make_unique<ChaCha20Poly1305>(key); }

std::unique_ptr<Aead> NewXChaCha20Poly1305(ByteView key) { return std::make_unique<XChaCha20Poly1305>(key); }

}  // namespace duvu::crypto
