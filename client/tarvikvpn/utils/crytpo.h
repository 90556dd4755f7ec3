// The cipher of stored values and ad events, and the digest of passwords. The service and existing
// installations fix both, and both are weak: see docs/security.md.
#pragma once

#include <QString>
#include <optional>

namespace tarvikvpn {

// An AES-256 key and IV, as 64 and 32 hexadecimal digits.
struct CipherKey {
  QString key;
  QString iv;

  bool isValid() const;
  static CipherKey random();
};

namespace Crytpo {

// AES-256 in counter mode, as Base64. Both fail on an invalid key, and `decrypt` on invalid Base64.
std::optional<QString> encrypt(const QString& text, const CipherKey& key);
std::optional<QString> decrypt(const QString& base64, const CipherKey& key);

// 32 lower-case hexadecimal digits.
QString md5(const QString& text);

}  // namespace Crytpo
}  // namespace tarvikvpn
