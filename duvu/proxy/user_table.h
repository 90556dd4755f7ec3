// A server's users, found by the credential that requests carry and removed by e-mail, whose case does not
// count.
#pragma once

#include <unordered_map>

#include "duvu/common/protocol/user.h"
#include "duvu/common/text/strings.h"

namespace duvu::proxy {

// `Account` is the protocol's kind of account; `Credential()` gives its key.
template <class Account>
class UserTable {
 public:
  using Key = std::remove_cvref_t<decltype(std::declval<Account>().Credential())>;

  // Takes the place of a user with the same credential.
  Result<> Add(protocol::UserPtr user) {
    const Account* account = user ? user->AccountAs<Account>() : nullptr;
    if (!account) return Refusal("the user's account belongs to another protocol");
    if (!user->Email.empty() && !email_.emplace(ToLower(user->Email), account->Credential()).second)
      return Refusal("User ", user->Email, " already exists.");
    users_[account->Credential()] = std::move(user);
    return {};
  }

  Result<> Del(const std::string& email) {
    if (email.empty()) return Refusal("Email must not be empty.");
    const auto entry = email_.extract(ToLower(email));
    if (!entry) return Refusal("User ", email, " not found.");
    users_.erase(entry.mapped());
    return {};
  }

  // None when the credential is unknown.
  protocol::UserPtr Get(const Key& credential) const {
    const auto found = users_.find(credential);
    return found == users_.end() ? nullptr : found->second;
  }

 private:
  static Error Refusal(const auto&... parts) { return Fail(parts...).WithPath(Account::kErrorPath); }

  std::unordered_map<std::string, Key> email_;
  std::unordered_map<Key, protocol::UserPtr> users_;
};

}  // namespace duvu::proxy
