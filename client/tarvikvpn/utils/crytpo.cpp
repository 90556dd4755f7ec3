/*
 * Encrypts and decrypts text with AES-256 in counter mode, and makes MD5 digests. Both directions
 * go through `applyKeystream`: encryption turns UTF-8 into Base64 around it, and decryption undoes
 * these steps in reverse. Text comes back only with the same key and IV. Failures are returned as
 * an empty optional.
 */
#include "client/tarvikvpn/utils/crytpo.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <memory>

#include <openssl/evp.h>

namespace tarvikvpn {
namespace {

constexpr qsizetype kKeySize = 32;
constexpr qsizetype kIvSize = 16;

// `fromHex` skips characters that are not hexadecimal, so the digits are converted back and
// compared: "zz" decodes to nothing and does not match. Lower case is needed because `toHex`
// writes it.
bool isHexOfSize(const QString& text, qsizetype bytes) {
  const QByteArray digits = text.toLatin1().toLower();
  return digits.size() == 2 * bytes && QByteArray::fromHex(digits).toHex() == digits;
}

QString randomHex(qsizetype size) {
  QByteArray bytes(size, '\0');
  // Each call yields 32 bits, of which the cast keeps the low eight.
  for (char& byte : bytes) byte = static_cast<char>(QRandomGenerator::system()->generate());
  return bytes.toHex().toUpper();
}

unsigned char* bytesOf(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

// Counter mode is its own inverse.
std::optional<QByteArray> applyKeystream(QByteArray data, const CipherKey& cipherKey) {
  // Checked first because the cipher reads 32 key bytes and 16 IV bytes from the buffers whatever
  // their length.
  if (!cipherKey.isValid()) return std::nullopt;
  QByteArray key = QByteArray::fromHex(cipherKey.key.toLatin1());
  QByteArray iv = QByteArray::fromHex(cipherKey.iv.toLatin1());
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                               EVP_CIPHER_CTX_free);
  int written = 0;
  // Works in place: counter mode needs no padding, so the output is as long as the input and no
  // final block follows.
  if (!cipher || !EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_ctr(), nullptr, bytesOf(key), bytesOf(iv)) ||
      !EVP_EncryptUpdate(cipher.get(), bytesOf(data), &written, bytesOf(data),
                         static_cast<int>(data.size()))) {
    return std::nullopt;
  }
  return data;
}

}  // namespace

bool CipherKey::isValid() const { return isHexOfSize(key, kKeySize) && isHexOfSize(iv, kIvSize); }

CipherKey CipherKey::random() { return {randomHex(kKeySize), randomHex(kIvSize)}; }

std::optional<QString> Crytpo::encrypt(const QString& text, const CipherKey& key) {
  const auto encrypted = applyKeystream(text.toUtf8(), key);
  if (!encrypted) return std::nullopt;
  return QString::fromLatin1(encrypted->toBase64());
}

// Gives nothing for malformed Base64, which would otherwise be decoded with the bad characters
// skipped, or for a malformed key.
std::optional<QString> Crytpo::decrypt(const QString& base64, const CipherKey& key) {
  const auto encrypted =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto plain = encrypted ? applyKeystream(*encrypted, key) : std::nullopt;
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

QString Crytpo::md5(const QString& text) {
  return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

}  // namespace tarvikvpn
