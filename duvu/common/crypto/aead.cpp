#include "duvu/common/crypto/aead.h"

#include <algorithm>
#include <array>

#include <openssl/core_names.h>
#include <sodium/core.h>
#include <sodium/crypto_aead_xchacha20poly1305.h>
#include <sodium/utils.h>

#include "duvu/common/crypto/evp_cipher.h"

namespace duvu::crypto {
namespace {

class EvpAead final : public Aead {
 public:
  EvpAead(detail::CipherMode mode, ByteView key) : context_(detail::NewCipherContext(mode, true, key)) {}

  size_t NonceSize() const override { return 12; }

 private:
  static std::array<OSSL_PARAM, 2> TagParameter(uint8_t* tag) {
    return {{OSSL_PARAM_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, tag, kOverhead), OSSL_PARAM_END}};
  }

  // Only the nonce and the direction change: the key schedule is kept.
  void Run(bool encrypt, uint8_t* out, ByteView nonce, ByteView in, ByteView additional) {
    Require(EVP_CipherInit_ex2(Native(context_), nullptr, nullptr, nonce.data(), encrypt, nullptr) == 1,
            "the cipher failed");
    detail::Update(context_, nullptr, additional);
    detail::Update(context_, out, in);
  }

  bool Finish() {
    uint8_t none = 0;
    int written = 0;
    return EVP_CipherFinal_ex(Native(context_), &none, &written) == 1;
  }

  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, ByteView in, ByteView additional) override {
    Run(true, out, nonce, in, additional);
    Require(Finish() && EVP_CIPHER_CTX_get_params(Native(context_), TagParameter(tag).data()) == 1,
            "the cipher failed");
  }

  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, ByteView in, ByteView additional) override {
    Run(false, out, nonce, in, additional);
    Require(EVP_CIPHER_CTX_set_params(Native(context_), TagParameter(const_cast<uint8_t*>(tag)).data()) == 1,
            "the cipher failed");
    return Finish();
  }

  detail::CipherContextPtr context_;
};

class XChaCha20Poly1305 final : public Aead {
 public:
  explicit XChaCha20Poly1305(ByteView key) {
    // Until it is initialised the library runs its slow portable code.
    static const bool initialised = sodium_init() >= 0;
    Require(initialised && key.size() == key_.size(), "cannot key XChaCha20-Poly1305");
    std::ranges::copy(key, key_.begin());
  }
  ~XChaCha20Poly1305() override { sodium_memzero(key_.data(), key_.size()); }

  size_t NonceSize() const override { return 24; }

 private:
  void Encrypt(uint8_t* out, uint8_t* tag, ByteView nonce, ByteView in, ByteView additional) override {
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out, tag, nullptr, in.data(), in.size(),
                                                        additional.data(), additional.size(), nullptr,
                                                        nonce.data(), key_.data());
  }

  bool Decrypt(uint8_t* out, const uint8_t* tag, ByteView nonce, ByteView in, ByteView additional) override {
    return crypto_aead_xchacha20poly1305_ietf_decrypt_detached(out, nullptr, in.data(), in.size(), tag,
                                                               additional.data(), additional.size(),
                                                               nonce.data(), key_.data()) == 0;
  }

  std::array<uint8_t, 32> key_;
};

}  // namespace

ByteSpan Aead::SealTo(ByteSpan out, ByteView nonce, ByteView plaintext, ByteView additional) {
  Require(nonce.size() == NonceSize() && out.size() >= plaintext.size() + kOverhead,
          "invalid nonce or output size");
  Encrypt(out.data(), out.data() + plaintext.size(), nonce, plaintext, additional);
  return out.first(plaintext.size() + kOverhead);
}

Result<ByteSpan> Aead::OpenTo(ByteSpan out, ByteView nonce, ByteView sealed, ByteView additional) {
  Require(nonce.size() == NonceSize() && out.size() + kOverhead >= sealed.size(),
          "invalid nonce or output size");
  if (sealed.size() >= kOverhead) {
    const size_t size = sealed.size() - kOverhead;
    if (Decrypt(out.data(), sealed.data() + size, nonce, sealed.first(size), additional))
      return out.first(size);
  }
  return Error("message authentication failed");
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

std::unique_ptr<Aead> NewChaCha20Poly1305(ByteView key) {
  return std::make_unique<EvpAead>(detail::CipherMode::kChaCha20Poly1305, key);
}

std::unique_ptr<Aead> NewXChaCha20Poly1305(ByteView key) { return std::make_unique<XChaCha20Poly1305>(key); }

}  // namespace duvu::crypto
