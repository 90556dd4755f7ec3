/*
 * Creates, feeds and frees OpenSSL cipher contexts for one direction and one key. NewCipherContext
 * picks the algorithm by mode and key length and keys it, and Update then runs data through it.
 * CipherContext only stands in for EVP_CIPHER_CTX, so that headers need no OpenSSL.
 */
#include "duvu/common/crypto/evp_cipher.h"

#include <array>
#include <climits>
#include <utility>

#include "duvu/common/errors/errors.h"

namespace duvu::crypto::detail {
namespace {

// Looking a cipher up costs more than keying it, so it is done once.
const EVP_CIPHER* FindCipher(CipherMode mode, size_t key_size) {
  const auto fetch = [](const char* name) { return EVP_CIPHER_fetch(nullptr, name, nullptr); };
  // Rows follow the order of CipherMode, columns the key sizes 16, 24 and 32. The fetched ciphers
  // are kept for the life of the process.
  static const std::array<std::array<const EVP_CIPHER*, 3>, 4> kByModeAndKeySize = {{
      {fetch("AES-128-ECB"), fetch("AES-192-ECB"), fetch("AES-256-ECB")},
      {fetch("AES-128-CFB"), fetch("AES-192-CFB"), fetch("AES-256-CFB")},
      {fetch("AES-128-GCM"), fetch("AES-192-GCM"), fetch("AES-256-GCM")},
      {nullptr, nullptr, fetch("ChaCha20-Poly1305")},
  }};
  Require(key_size == 16 || key_size == 24 || key_size == 32, "invalid key size");
  // A key of 24 bytes gives column 1.
  return kByModeAndKeySize[std::to_underlying(mode)][(key_size - 16) / 8];
}

}  // namespace

void FreeCipherContext::operator()(CipherContext* context) const {
  EVP_CIPHER_CTX_free(reinterpret_cast<EVP_CIPHER_CTX*>(context));
}

CipherContextPtr NewCipherContext(CipherMode mode, bool encrypt, ByteView key, ByteView iv) {
  const EVP_CIPHER* cipher = FindCipher(mode, key.size());
  // Catches ChaCha20-Poly1305 with a key shorter than 32 bytes.
  Require(cipher != nullptr, "invalid key size");
  Require(iv.size() == (mode == CipherMode::kAesCfb ? 16u : 0u), "invalid IV size");
  CipherContextPtr context(reinterpret_cast<CipherContext*>(EVP_CIPHER_CTX_new()));
  Require(EVP_CipherInit_ex2(Native(context), cipher, key.data(), iv.data(), encrypt, nullptr) == 1,
          "the cipher failed");
  // Without this OpenSSL would add or expect a padding block at the end.
  if (mode == CipherMode::kAesEcb) EVP_CIPHER_CTX_set_padding(Native(context), 0);
  return context;
}

void Update(const CipherContextPtr& context, uint8_t* out, ByteView in) {
  if (in.empty()) return;
  // OpenSSL takes the length as an int.
  Require(in.size() <= INT_MAX, "too long a message");
  int written = 0;
  Require(EVP_CipherUpdate(Native(context), out, &written, in.data(), static_cast<int>(in.size())) == 1,
          "the cipher failed");
}

}  // namespace duvu::crypto::detail
