#include "duvu/transport/internet/tls/issuer.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::transport::internet::tls {
namespace {

namespace cert = protocol::tls::cert;

// Half the life of a certificate.
constexpr Duration kRenewAfter = 30min;
// Clients choose the names, so only so many are kept.
constexpr size_t kMaxIssued = 256;

// No wildcard, above all: the authority signs for the one name only.
bool IsHostName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return IsLetterOrDigit(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

Result<Issuer> Issuer::New(std::string_view certificate_pem, std::string_view key_pem) {
  cert::Certificate authority = TRY(cert::ParseCertificate(certificate_pem, key_pem));
  TRY(secure::Identity::FromDer({authority.certificate}, authority.private_key));
  return Issuer(std::move(authority));
}

Result<std::shared_ptr<const secure::Identity>> Issuer::IdentityFor(std::string_view server_name) {
  if (!IsHostName(server_name)) return Fail("the client named no valid host");
  const std::string name = ToLower(server_name);
  if (const auto kept = issued_.find(name); kept != issued_.end() && Now() < kept->second.renewal) {
    return kept->second.identity;
  }

  const cert::Certificate leaf = TRY(cert::Generate(&authority_, {.common_name = name, .dns_names = {name}}));
  const auto identity =
      TRY(secure::Identity::FromDer({leaf.certificate, authority_.certificate}, leaf.private_key));
  if (issued_.size() >= kMaxIssued) {
    issued_.erase(
        std::ranges::min_element(issued_, {}, [](const auto& entry) { return entry.second.renewal; }));
  }
  issued_[name] = {identity, After(kRenewAfter)};
  return identity;
}

}  // namespace duvu::transport::internet::tls
