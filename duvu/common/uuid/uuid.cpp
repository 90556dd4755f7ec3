#include "duvu/common/uuid/uuid.h"

#include <algorithm>

#include "duvu/common/crypto/hash.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/encoding/hex.h"

namespace duvu::uuid {
namespace {

constexpr size_t kGroupDigits[] = {8, 4, 4, 4, 12};

UUID WithVersion(ByteView bytes, uint8_t version) {
  UUID id;
  std::ranges::copy(bytes.first(id.Bytes.size()), id.Bytes.begin());
  id.Bytes[6] = (id.Bytes[6] & 0x0f) | version << 4;
  id.Bytes[8] = (id.Bytes[8] & 0x3f) | 0x80;
  return id;
}

}  // namespace

std::string UUID::String() const {
  std::string text = encoding::EncodeHex(Bytes);
  for (const size_t at : {8, 13, 18, 23}) text.insert(at, "-");
  return text;
}

UUID New() { return WithVersion(crypto::RandomArray<16>(), 4); }

Result<UUID> ParseString(std::string_view text) {
  const auto invalid = [] { return Error(Concat("invalid UUID: ", kCredentialMask)); };
  if (!text.empty() && text.size() <= 30) {
    return WithVersion(crypto::Sha1().Write(UUID().Bytes).Write(AsBytes(text)).Sum(), 5);
  }
  if (text.size() < 32 || text.size() > 36) return invalid();

  std::string digits;
  for (const size_t count : kGroupDigits) {
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.size() < count) return invalid();
    digits += text.substr(0, count);
    text.remove_prefix(count);
  }
  UUID id;
  const Bytes decoded = TRY(encoding::DecodeHex(digits));
  std::ranges::copy(decoded, id.Bytes.begin());
  return id;
}

}  // namespace duvu::uuid
