// The page to which the account's state leads. Any page may follow any other.
#pragma once

#include <optional>

#include "client/tarvikvpn/models/failure.h"

namespace tarvikvpn {

enum class AuthGoPage {
  initial,
  home,
  failed,
  denied,
  limit,
  networkDenied,
  resetHome,
  ad,
  auth,
  fast,
  login
};

struct AuthState {
  AuthGoPage page = AuthGoPage::initial;
  std::optional<Failure> failure;  // What led to the page `failed`.
  bool operator==(const AuthState&) const = default;
};

}  // namespace tarvikvpn
