#include "duvu/infra/conf/tls.h"

#include "duvu/common/encoding/base64.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"
#include "duvu/transport/internet/tls/config.pb.h"
#include "duvu/transport/internet/tls/fingerprint/fingerprint.h"

namespace duvu::infra::conf {
namespace {

namespace tls = transport::internet::tls;

Result<std::string> ReadFileOrString(const std::string& path, const std::vector<std::string>& lines) {
  if (!path.empty()) return platform::ReadFile(path);
  if (lines.empty()) return Fail("both file and bytes are empty.");
  return Join(lines, "\n");
}

Result<> DecodePins(const std::vector<std::string>& pins,
                    google::protobuf::RepeatedPtrField<std::string>* out) {
  for (const std::string& pin : pins) *out->Add() = AsText(TRY(encoding::DecodeBase64(pin)));
  return {};
}

}  // namespace

json::Fields TLSCertConfig::Fields() {
  return {{"certificateFile", certificate_file},
          {"certificate", certificate},
          {"keyFile", key_file},
          {"key", key},
          {"usage", usage},
          {"ocspStapling", ocsp_stapling},
          {"oneTimeLoading", one_time_loading}};
}

Result<tls::Certificate> TLSCertConfig::Build() const {
  using tls::Certificate;
  Certificate record;
  record.set_certificate(
      TRY(Wrap(ReadFileOrString(certificate_file, certificate), "failed to parse certificate")));
  record.set_certificate_path(certificate_file);
  if (!key_file.empty() || !key.empty())
    record.set_key(TRY(Wrap(ReadFileOrString(key_file, key), "failed to parse key")));
  record.set_key_path(key_file);
  const auto authority = FindName<Certificate::Usage>(
      usage, {{"verify", Certificate::AUTHORITY_VERIFY}, {"issue", Certificate::AUTHORITY_ISSUE}});
  record.set_usage(authority.value_or(Certificate::ENCIPHERMENT));
  record.set_one_time_loading(one_time_loading || (certificate_file.empty() && key_file.empty()));
  record.set_ocsp_stapling(ocsp_stapling);
  return record;
}

json::Fields TLSConfig::Fields() {
  return {{"allowInsecure", allow_insecure},
          {"certificates", certificates},
          {"serverName", server_name},
          {"alpn", alpn},
          {"enableSessionResumption", enable_session_resumption},
          {"disableSystemRoot", disable_system_root},
          {"minVersion", min_version},
          {"maxVersion", max_version},
          {"cipherSuites", cipher_suites},
          {"preferServerCipherSuites", prefer_server_cipher_suites},
          {"fingerprint", fingerprint},
          {"rejectUnknownSni", reject_unknown_sni},
          {"pinnedPeerCertificateChainSha256", pinned_chains},
          {"pinnedPeerCertificatePublicKeySha256", pinned_public_keys},
          {"masterKeyLog", master_key_log}};
}

Result<TypedMessage> TLSConfig::Build() const {
  tls::Config config;
  for (const TLSCertConfig& certificate : certificates) *config.add_certificate() = TRY(certificate.Build());
  config.set_allow_insecure(allow_insecure);
  config.set_server_name(server_name);
  AddAll(config.mutable_next_protocol(), alpn);
  config.set_enable_session_resumption(enable_session_resumption);
  config.set_disable_system_root(disable_system_root);
  config.set_min_version(min_version);
  config.set_max_version(max_version);
  config.set_cipher_suites(cipher_suites);
  config.set_prefer_server_cipher_suites(prefer_server_cipher_suites);
  config.set_fingerprint(ToLower(fingerprint));
  if (!fingerprint.empty() && !tls::GetFingerprint(config.fingerprint()))
    return Fail("unknown fingerprint: ", config.fingerprint());
  config.set_reject_unknown_sni(reject_unknown_sni);
  TRY(DecodePins(pinned_chains, config.mutable_pinned_peer_certificate_chain_sha256()));
  TRY(DecodePins(pinned_public_keys, config.mutable_pinned_peer_certificate_public_key_sha256()));
  config.set_master_key_log(master_key_log);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
