#include "duvu/transport/internet/tls/settings.h"

#include "duvu/common/encoding/base64.h"
#include "duvu/common/protocol/tls/cert/pem.h"
#include "duvu/common/secure/pins.h"
#include "duvu/common/text/strings.h"
#include "duvu/transport/internet/tls/config.pb.h"
#include "duvu/transport/internet/tls/fingerprint/fingerprint.h"

namespace duvu::transport::internet::tls {
namespace {

using protocol::tls::cert::CertificatesInPem;

Result<uint16_t> ParseVersion(std::string_view text, uint16_t when_empty) {
  if (text.empty()) return when_empty;
  if (text == "1.0") return secure::kTls10;
  if (text == "1.1") return secure::kTls11;
  if (text == "1.2") return secure::kTls12;
  if (text == "1.3") return secure::kTls13;
  return Fail("unknown TLS version: ", text);
}

Result<secure::ProtocolOptions> ProtocolOptionsOf(const Config& config) {
  secure::ProtocolOptions options;
  options.max_version = TRY(ParseVersion(config.max_version(), options.max_version));
  options.min_version =
      TRY(ParseVersion(config.min_version(), std::min(options.min_version, options.max_version)));
  for (const std::string_view name : Split(config.cipher_suites(), ':')) {
    if (!TrimSpace(name).empty()) options.cipher_suites.emplace_back(TrimSpace(name));
  }
  options.session_resumption = config.enable_session_resumption();
  options.key_log_path = config.master_key_log();
  return options;
}

std::vector<Bytes> ToBytes(const google::protobuf::RepeatedPtrField<std::string>& values) {
  std::vector<Bytes> list;
  for (const std::string& value : values) list.emplace_back(value.begin(), value.end());
  return list;
}

Result<secure::TrustOptions> TrustOptionsOf(const Config& config) {
  secure::TrustOptions trust{
      .allow_insecure = config.allow_insecure(),
      .system_roots = !config.disable_system_root(),
      .chain_pins = ToBytes(config.pinned_peer_certificate_chain_sha256()),
      .key_pins = ToBytes(config.pinned_peer_certificate_public_key_sha256()),
  };
  for (const Certificate& entry : config.certificate()) {
    if (entry.usage() != Certificate::AUTHORITY_VERIFY) continue;
    const std::vector<Bytes> roots = CertificatesInPem(entry.certificate());
    if (roots.empty()) return Fail("no certificate in the text of a trusted authority");
    trust.roots.insert(trust.roots.end(), roots.begin(), roots.end());
  }
  return trust;
}

}  // namespace

Result<secure::ClientOptions> ClientOptionsOf(const Config& config) {
  secure::ClientOptions options;
  options.protocol = TRY(ProtocolOptionsOf(config));
  options.trust = TRY(TrustOptionsOf(config));
  if (config.fingerprint().empty()) return options;

  const Fingerprint* hello = GetFingerprint(config.fingerprint());
  if (!hello) return Fail("unknown fingerprint: ", config.fingerprint());
  if (options.protocol.cipher_suites.empty()) options.protocol.cipher_suites = hello->cipher_suites;
  options.protocol.groups = hello->groups;
  options.protocol.signature_algorithms = hello->signature_algorithms;
  return options;
}

Result<secure::ServerOptions> ServerOptionsOf(const Config& config) {
  secure::ServerOptions options;
  options.protocol = TRY(ProtocolOptionsOf(config));
  options.prefer_server_cipher_suites = config.prefer_server_cipher_suites();
  return options;
}

std::vector<std::string> NextProtocols(const Config& config, std::vector<std::string> of_transport) {
  if (!config.next_protocol().empty()) return {config.next_protocol().begin(), config.next_protocol().end()};
  if (!of_transport.empty()) return of_transport;
  if (const Fingerprint* hello = GetFingerprint(config.fingerprint())) return hello->alpn;
  return {"h2", "http/1.1"};
}

std::string CalculatePEMCertChainSHA256Hash(std::string_view chain_pem) {
  return encoding::EncodeBase64(secure::ChainPin(CertificatesInPem(chain_pem)));
}

}  // namespace duvu::transport::internet::tls
