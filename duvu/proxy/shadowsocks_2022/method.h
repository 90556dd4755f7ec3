// The three methods of Shadowsocks 2022 and the keys that they derive. Keys are given in Base64 and must have
// exactly the method's length; every session key comes from one of them and a salt by BLAKE3.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "duvu/common/crypto/aead.h"
#include "duvu/common/errors/errors.h"

namespace duvu::proxy::shadowsocks_2022 {

struct Method {
  std::string_view Name;
  size_t KeySize;
  // Only these carry identity headers, and so serve several users and relays.
  bool IsAes;
};

// None for a name that is not one of the three, which are matched exactly.
const Method* FindMethod(std::string_view name);

Result<Bytes> ParseKey(const Method& method, std::string_view text);
// A client's chain "k0:k1:...": each key but the last names the next in an identity header.
Result<std::vector<Bytes>> ParseKeyChain(const Method& method, std::string_view text);

// The AEAD of one direction of a stream, or of a UDP session, keyed by the session subkey.
std::unique_ptr<crypto::Aead> NewSessionAead(const Method& method, ByteView key, ByteView salt);

// What an identity header carries to name a key.
using KeyHash = std::array<uint8_t, 16>;
KeyHash HashOf(ByteView key);
// The key of the AES block that hides a stream's identity header.
Bytes IdentitySubkey(ByteView key, ByteView salt);

inline constexpr size_t kTagSize = crypto::Aead::kOverhead;
// A message whose time is further than this from ours is a replay.
inline constexpr int64_t kMaxTimeDifference = 30;
int64_t UnixNow();
// Whether the 8-byte time of a message is near enough to ours.
Result<> CheckTime(ByteView field);

}  // namespace duvu::proxy::shadowsocks_2022
