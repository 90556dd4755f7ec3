#include "duvu/proxy/vmess/aead/header.h"

#include "duvu/common/crypto/random.h"

namespace duvu::proxy::vmess::aead {
namespace {

constexpr size_t kNonceSize = 8;

OneTimeSeal LengthSeal(const Key& key, const AuthID& id, ByteView nonce) {
  return {KDF(key, "VMess Header AEAD Key_Length", id, nonce),
          KDF(key, "VMess Header AEAD Nonce_Length", id, nonce)};
}

OneTimeSeal HeaderSeal(const Key& key, const AuthID& id, ByteView nonce) {
  return {KDF(key, "VMess Header AEAD Key", id, nonce), KDF(key, "VMess Header AEAD Nonce", id, nonce)};
}

}  // namespace

Bytes SealVMessAEADHeader(const Key& cmd_key, ByteView header) {
  const AuthID id = CreateAuthID(cmd_key, UnixSeconds());
  const auto nonce = crypto::RandomArray<kNonceSize>();
  Bytes sealed(id.begin(), id.end());
  Append(sealed, LengthSeal(cmd_key, id, nonce).Seal(BigEndian(static_cast<uint16_t>(header.size())), id));
  Append(sealed, nonce);
  Append(sealed, HeaderSeal(cmd_key, id, nonce).Seal(header, id));
  return sealed;
}

Task<Result<OpenedHeader>> OpenVMessAEADHeader(Key cmd_key, AuthID id, buf::BufferedReader& in) {
  const auto sealed_length = CO_TRY(NoEOF(co_await in.ReadArray<kSealedLengthSize>()));
  const auto nonce = CO_TRY(NoEOF(co_await in.ReadArray<kNonceSize>()));
  constexpr size_t kReadSoFar = kSealedLengthSize + kNonceSize;
  const Result<Bytes> length = LengthSeal(cmd_key, id, nonce).Open(sealed_length, id);
  if (!length) co_return OpenedHeader{length.error(), kReadSoFar};

  const Bytes sealed =
      CO_TRY(NoEOF(co_await in.ReadBytes(LoadBigEndian<uint16_t>(*length) + crypto::Aead::kOverhead)));
  co_return OpenedHeader{HeaderSeal(cmd_key, id, nonce).Open(sealed, id), kReadSoFar + sealed.size()};
}

}  // namespace duvu::proxy::vmess::aead
