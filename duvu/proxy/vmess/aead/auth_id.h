// The 16 bytes that open a request. They let the server find the user, and refuse what is stale or replayed:
//
//   AES( time:8  random:4  crc32:4 )
#pragma once

#include <map>

#include "duvu/common/antireplay/replay_filter.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/protocol/user.h"
#include "duvu/proxy/vmess/aead/kdf.h"

namespace duvu::proxy::vmess::aead {

using AuthID = crypto::AesBlock::Block;

AuthID CreateAuthID(const Key& cmd_key, int64_t unix_seconds);

class AuthIDDecoderHolder {
 public:
  // Replaces an earlier user with that key.
  void AddUser(const Key& cmd_key, protocol::UserPtr user);
  void RemoveUser(const Key& cmd_key) { decoders_.erase(cmd_key); }

  // Accepts each ID once. It costs one AES block for each user.
  Result<protocol::UserPtr> Match(const AuthID& id);

 private:
  struct Decoder {
    crypto::AesBlock cipher;
    protocol::UserPtr user;
  };
  static constexpr int64_t kClockToleranceSeconds = 120;

  std::map<Key, Decoder> decoders_;
  // An ID from a fast clock is valid from one tolerance before its time until one after.
  antireplay::ReplayFilter filter_{2 * kClockToleranceSeconds + 1};
};

}  // namespace duvu::proxy::vmess::aead
