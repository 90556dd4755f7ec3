#include "duvu/proxy/shadowsocks/validator.h"

#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy::shadowsocks {
namespace {

// Less than this opens no AEAD packet, and holds no salt with a length field.
constexpr size_t kShortest = 32;
constexpr size_t kSealedLength = 2 + crypto::Aead::kOverhead;

}  // namespace

crypto::Hmac<crypto::Sha256>::Digest BehaviorDigest(const MemoryAccount& account) {
  return crypto::Hmac<crypto::Sha256>::Of(AsBytes(kBehaviorKey), account.Key);
}

Result<> Validator::Add(protocol::UserPtr user) {
  const MemoryAccount* account = user ? user->AccountAs<MemoryAccount>() : nullptr;
  if (!account) return Fail("the user's account belongs to another protocol");
  if (!account->Cipher.IsAEAD() && !users_.empty())
    return Fail("The cipher is not support Single-port Multi-user");
  if (!behavior_fused_) behavior_seed_ = crypto::Crc64(BehaviorDigest(*account), behavior_seed_);
  users_.push_back(std::move(user));
  return {};
}

Result<> Validator::Del(const std::string& email) {
  if (email.empty()) return Fail("Email must not be empty.");
  const std::string wanted = ToLower(email);
  const auto found = std::ranges::find_if(
      users_, [&](const protocol::UserPtr& user) { return ToLower(user->Email) == wanted; });
  if (found == users_.end()) return Fail("User ", wanted, " not found.");
  *found = std::move(users_.back());
  users_.pop_back();
  return {};
}

Result<Validator::Match> Validator::Get(ByteView bytes, protocol::RequestCommand command) const {
  for (const protocol::UserPtr& user : users_) {
    const MemoryAccount& account = AccountOf(*user);
    if (!account.Cipher.IsAEAD()) return Match{.User = user};
    if (bytes.size() < kShortest) continue;

    const size_t salt_size = account.Cipher.SaltSize;
    const ByteView salt = bytes.first(salt_size);
    ByteView sealed = bytes.subspan(salt_size);
    if (command == protocol::RequestCommand::TCP)
      sealed = sealed.first(std::min(sealed.size(), kSealedLength));
    std::unique_ptr<crypto::Aead> aead = account.NewAead(salt);
    const Bytes nonce(aead->NonceSize());
    auto plaintext = aead->Open(nonce, sealed);
    if (!plaintext) continue;
    TRY(account.CheckIV(salt));
    return Match{.User = user, .Aead = std::move(aead), .Plaintext = std::move(*plaintext)};
  }
  return ErrNotFound;
}

uint64_t Validator::GetBehaviorSeed() {
  behavior_fused_ = true;
  if (behavior_seed_ == 0) behavior_seed_ = crypto::RandomBelow(UINT64_MAX) + 1;
  return behavior_seed_;
}

}  // namespace duvu::proxy::shadowsocks
