// The settings of the TLS layer.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/string_list.h"

namespace duvu::transport::internet::tls {
class Certificate;
}

namespace duvu::infra::conf {

// A file wins over lines of text.
struct TLSCertConfig {
  std::string certificate_file;
  std::vector<std::string> certificate;
  std::string key_file;
  std::vector<std::string> key;
  std::string usage;
  uint64_t ocsp_stapling = 0;
  bool one_time_loading = false;

  json::Fields Fields();
  Result<transport::internet::tls::Certificate> Build() const;
};

struct TLSConfig final : Buildable {
  bool allow_insecure = false;
  std::vector<TLSCertConfig> certificates;
  std::string server_name;
  StringList alpn;
  bool enable_session_resumption = false;
  bool disable_system_root = false;
  std::string min_version;
  std::string max_version;
  std::string cipher_suites;
  bool prefer_server_cipher_suites = false;
  std::string fingerprint;
  bool reject_unknown_sni = false;
  std::vector<std::string> pinned_chains;  // SHA-256 in Base64, as is the next.
  std::vector<std::string> pinned_public_keys;
  std::string master_key_log;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
