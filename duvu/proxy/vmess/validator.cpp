#include "duvu/proxy/vmess/validator.h"

#include "duvu/common/crypto/checksum.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy::vmess {

Result<> TimedUserValidator::Add(const protocol::UserPtr& user) {
  const protocol::ID& id = TRY(AccountOf(user))->ID;
  users_.push_back(user);
  if (!behavior_fused_) behavior_seed_ = FoldIntoSeed("duvuserver", id, behavior_seed_);
  decoders_.AddUser(id.CmdKey, user);
  return {};
}

bool TimedUserValidator::Remove(std::string_view email) {
  const auto found =
      std::ranges::find_if(users_, [&](const auto& user) { return EqualFold(user->Email, email); });
  if (found == users_.end()) return false;
  decoders_.RemoveUser(Must(AccountOf(*found))->ID.CmdKey);
  *found = users_.back();
  users_.pop_back();
  return true;
}

uint64_t TimedUserValidator::GetBehaviorSeed() {
  behavior_fused_ = true;
  if (behavior_seed_ == 0) behavior_seed_ = dice::RollUint64();
  return behavior_seed_;
}

uint64_t FoldIntoSeed(std::string_view label, const protocol::ID& id, uint64_t seed) {
  return crypto::Crc64(crypto::Hmac<crypto::Sha256>::Of(AsBytes(label), id.UUID.Bytes), seed);
}

}  // namespace duvu::proxy::vmess
