#include "duvu/proxy/http/credentials.h"

#include "duvu/common/encoding/base64.h"

namespace duvu::proxy::http {
namespace {

constexpr std::string_view kScheme = "Basic ";

}  // namespace

std::string FormatBasicAuth(const MemoryAccount& account) {
  return Concat(kScheme, encoding::EncodeBase64(AsBytes(account.Username + ":" + account.Password)));
}

std::optional<MemoryAccount> ParseBasicAuth(std::string_view value) {
  if (!value.starts_with(kScheme)) return std::nullopt;
  const Bytes decoded = encoding::DecodeBase64(value.substr(kScheme.size())).value_or(Bytes());
  const std::string text(AsText(decoded));
  const size_t colon = text.find(':');
  if (colon == text.npos) return std::nullopt;
  return MemoryAccount(text.substr(0, colon), text.substr(colon + 1));
}

}  // namespace duvu::proxy::http
