#include "duvu/proxy/shadowsocks_2022/method.h"

#include "duvu/common/async/clock.h"
#include "duvu/common/crypto/blake3.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

constexpr std::array kMethods{
    Method{"2022-blake3-aes-128-gcm", 16, true},
    Method{"2022-blake3-aes-256-gcm", 32, true},
    Method{"2022-blake3-chacha20-poly1305", 32, false},
};

}  // namespace

const Method* FindMethod(std::string_view name) {
  for (const Method& method : kMethods) {
    if (method.Name == name) return &method;
  }
  return nullptr;
}

Result<Bytes> ParseKey(const Method& method, std::string_view text) {
  Bytes key = TRY(Wrap(encoding::DecodeBase64(text), "bad key"));
  if (key.size() != method.KeySize)
    return Fail("bad key: ", method.Name, " needs ", method.KeySize, " bytes");
  return key;
}

Result<std::vector<Bytes>> ParseKeyChain(const Method& method, std::string_view text) {
  std::vector<Bytes> keys;
  for (const std::string_view part : Split(text, ':')) keys.push_back(TRY(ParseKey(method, part)));
  if (keys.size() > 1 && !method.IsAes) return Fail("identity headers need an AES method");
  return keys;
}

std::unique_ptr<crypto::Aead> NewSessionAead(const Method& method, ByteView key, ByteView salt) {
  Bytes material(key.begin(), key.end());
  Append(material, salt);
  Bytes subkey(method.KeySize);
  crypto::Blake3DeriveKey(subkey, "shadowsocks 2022 session subkey", material);
  return method.IsAes ? crypto::NewAesGcm(subkey) : crypto::NewChaCha20Poly1305(subkey);
}

KeyHash HashOf(ByteView key) {
  KeyHash hash;
  crypto::Blake3(hash, key);
  return hash;
}

Bytes IdentitySubkey(ByteView key, ByteView salt) {
  Bytes material(key.begin(), key.end());
  Append(material, salt);
  Bytes subkey(key.size());
  crypto::Blake3DeriveKey(subkey, "shadowsocks 2022 identity subkey", material);
  return subkey;
}

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(WallNow().time_since_epoch()).count();
}

Result<> CheckTime(ByteView field) {
  const uint64_t time = LoadBigEndian<uint64_t>(field);
  const auto now = static_cast<uint64_t>(UnixNow());
  constexpr auto kMost = static_cast<uint64_t>(kMaxTimeDifference);
  // Without signs, so that no time that a peer sends can overflow the difference.
  if (time > now + kMost || now > time + kMost) return Fail("bad timestamp: ", static_cast<int64_t>(time));
  return {};
}

}  // namespace duvu::proxy::shadowsocks_2022
