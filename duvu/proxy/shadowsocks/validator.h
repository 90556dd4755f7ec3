// A server's users, told apart by trying each one's key on what a client sent first. Also fixes how the
// server treats requests that no key opens.
#pragma once

#include <vector>

#include "duvu/common/crypto/hash.h"
#include "duvu/common/protocol/headers.h"
#include "duvu/proxy/shadowsocks/account.h"

namespace duvu::proxy::shadowsocks {

inline const Error ErrNotFound = Fail("Not Found");

// Keeps the seeds of this protocol apart from other protocols'. It is no secret.
inline constexpr std::string_view kBehaviorKey = "ss-seed";

class Validator {
 public:
  struct Match {
    protocol::UserPtr User;
    // None for a user without encryption; for TCP under the first chunk's nonce, which it has used up.
    std::unique_ptr<crypto::Aead> Aead;
    // The first chunk's length field for TCP, the whole plaintext for UDP.
    Bytes Plaintext;
  };

  // A user without encryption only into an empty table, since nothing would tell it from the others.
  Result<> Add(protocol::UserPtr user);
  Result<> Del(const std::string& email);

  // The first user whose key opens the bytes: for TCP the salt and the first length field, for UDP a whole
  // packet. Fails with ErrNotFound, or with ErrIVNotUnique when the user's filter has seen the salt.
  Result<Match> Get(ByteView bytes, protocol::RequestCommand command) const;

  // Whether the first user takes every request unread: one without encryption.
  bool MatchesAnything() const { return !users_.empty() && !AccountOf(*users_.front()).Cipher.IsAEAD(); }

  // Fixed from the users added before it is first asked for, so that a restart behaves the same.
  uint64_t GetBehaviorSeed();

  static const MemoryAccount& AccountOf(const protocol::MemoryUser& user) {
    return *user.AccountAs<MemoryAccount>();
  }

 private:
  std::vector<protocol::UserPtr> users_;
  uint64_t behavior_seed_ = 0;
  bool behavior_fused_ = false;
};

// The digest of a key that behaviour seeds are made from.
crypto::Hmac<crypto::Sha256>::Digest BehaviorDigest(const MemoryAccount& account);

}  // namespace duvu::proxy::shadowsocks
