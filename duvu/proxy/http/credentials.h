// A proxy user's account, and its form in a Proxy-Authorization field (RFC 7617).
#pragma once

#include <optional>
#include <string>

#include "duvu/proxy/login.h"

namespace duvu::proxy::http {

class Account;
using MemoryAccount = Login<Account>;

std::string FormatBasicAuth(const MemoryAccount& account);
std::optional<MemoryAccount> ParseBasicAuth(std::string_view value);

}  // namespace duvu::proxy::http
