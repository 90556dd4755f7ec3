// The server's users, found by the auth ID of a request.
#pragma once

#include <vector>

#include "duvu/proxy/vmess/account.h"
#include "duvu/proxy/vmess/aead/auth_id.h"

namespace duvu::proxy::vmess {

class TimedUserValidator {
 public:
  Result<> Add(const protocol::UserPtr& user);
  // Ignores case. Tells whether there was such a user.
  bool Remove(std::string_view email);

  Result<protocol::UserPtr> GetAEAD(const aead::AuthID& id) { return decoders_.Match(id); }

  // Sets how this server treats bad requests. It follows from the users, so that a prober sees the same
  // behaviour after a restart, and is fixed when it is first asked for.
  uint64_t GetBehaviorSeed();

 private:
  std::vector<protocol::UserPtr> users_;
  uint64_t behavior_seed_ = 0;
  bool behavior_fused_ = false;
  aead::AuthIDDecoderHolder decoders_;
};

// Folds a user into a seed. The label only keeps the seeds of clients and servers apart; it is no secret.
uint64_t FoldIntoSeed(std::string_view label, const protocol::ID& id, uint64_t seed = 0);

}  // namespace duvu::proxy::vmess
