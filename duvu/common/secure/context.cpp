/*
 * Turns protocol options into a configured OpenSSL context. The constructor sets what holds for
 * every connection; Configure then applies the options and stops at the first that is refused.
 * SSL_new copies settings such as versions and cipher lists, so Configure has to run before the
 * first connection is made.
 */
#include "duvu/common/secure/context.h"

#include "duvu/common/text/strings.h"

namespace duvu::secure {
namespace {

// AES-128 comes first: it is the fastest, and the key exchange is no stronger.
constexpr auto kDefaultTls13Suites =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
// A suite keeps the first place it gets, so after the AES-128 group ECDHE+AESGCM adds only the
// suites with AES-256.
constexpr auto kDefaultOlderSuites =
    "ECDHE+AES128+AESGCM:ECDHE+AESGCM:ECDHE+CHACHA20:ECDHE+AES+SHA1:kRSA+AESGCM";
// Without a certificate neither the chain nor a pin would be checked.
constexpr auto kNeverAnonymousOrPlain = ":!aNULL:!eNULL";

}  // namespace

Context::Context(const SSL_METHOD* method) : native_(SSL_CTX_new(method)) {
  Require(native_ != nullptr, "cannot make a TLS context");
  SSL_CTX_set_app_data(Native(), this);
  SSL_CTX_set_options(Native(), SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  // Without automatic chains OpenSSL sends just the certificates it was given and adds none from
  // its trust store.
  SSL_CTX_set_mode(Native(), SSL_MODE_RELEASE_BUFFERS | SSL_MODE_NO_AUTO_CHAIN);
  SSL_CTX_set_session_cache_mode(Native(), SSL_SESS_CACHE_OFF);
}

Result<> Context::Configure(const ProtocolOptions& options) {
  if (options.min_version > options.max_version ||
      !SSL_CTX_set_min_proto_version(Native(), options.min_version) ||
      !SSL_CTX_set_max_proto_version(Native(), options.max_version)) {
    return Fail("no TLS version lies between the minimum and the maximum");
  }
  // The handshakes of TLS 1.0 and 1.1 sign with hashes that only level 0 allows.
  SSL_CTX_set_security_level(Native(), options.min_version < kTls12 ? 0 : 2);
  TRY(SetCipherSuites(options.cipher_suites));
  if (!options.groups.empty() && !SSL_CTX_set1_groups_list(Native(), Join(options.groups, ":").c_str())) {
    return Fail("invalid key exchange groups").Base(openssl::LastError());
  }
  if (!options.signature_algorithms.empty() &&
      !SSL_CTX_set1_sigalgs_list(Native(), Join(options.signature_algorithms, ":").c_str())) {
    return Fail("invalid signature algorithms").Base(openssl::LastError());
  }
  if (!options.session_resumption) {
    SSL_CTX_set_options(Native(), SSL_OP_NO_TICKET);
    // SSL_OP_NO_TICKET alone does not stop TLS 1.3, which would still send tickets that refer to
    // stored sessions.
    SSL_CTX_set_num_tickets(Native(), 0);
  }
  return options.key_log_path.empty() ? Result<>() : LogKeysTo(options.key_log_path);
}

Result<> Context::SetCipherSuites(const std::vector<std::string>& names) {
  std::vector<std::string_view> tls13;
  std::vector<std::string_view> older;
  for (const std::string& name : names) {
    // Every IANA name starts with TLS_, but OpenSSL's own names keep that only for TLS 1.3, so the
    // name is translated before the test: TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256 becomes
    // ECDHE-RSA-AES128-GCM-SHA256 and goes to the older list. Unknown names are skipped as long as
    // one is known.
    const std::string_view own_name = OPENSSL_cipher_name(name.c_str());
    if (own_name == "(NONE)") continue;
    (own_name.starts_with("TLS_") ? tls13 : older).push_back(own_name);
  }
  if (!names.empty() && tls13.empty() && older.empty()) return Fail("unknown cipher suites: ", names);
  if (tls13.empty()) tls13 = {kDefaultTls13Suites};
  if (older.empty()) older = {kDefaultOlderSuites};

  // The "!" entries remove their suites for good, even those that the options name.
  if (!SSL_CTX_set_ciphersuites(Native(), Join(tls13, ":").c_str()) ||
      !SSL_CTX_set_cipher_list(Native(), (Join(older, ":") + kNeverAnonymousOrPlain).c_str())) {
    return Fail("unusable cipher suites: ", names).Base(openssl::LastError());
  }
  return {};
}

Result<> Context::LogKeysTo(const std::string& path) {
  key_log_ = TRY(Wrap(platform::OpenFile(path, platform::FileMode::Append, platform::FileAccess::OwnerOnly),
                      "failed to open the TLS key log"));
  // A plain C callback can capture nothing, so it reaches the file through the context. Each line
  // is flushed at once for whoever reads along.
  SSL_CTX_set_keylog_callback(Native(), [](const SSL* ssl, const char* line) {
    std::FILE* file = Of(ssl).key_log_.get();
    std::fprintf(file, "%s\n", line);
    std::fflush(file);
  });
  return {};
}

// One length byte precedes each name, hence the limit of 255: "h2" and "http/1.1" give 2, "h2", 8,
// "http/1.1", 12 bytes in all.
Result<Bytes> EncodeAlpn(std::span<const std::string> protocols) {
  Bytes list;
  for (const std::string& protocol : protocols) {
    if (protocol.empty() || protocol.size() > UINT8_MAX)
      return Fail("invalid application protocol: ", protocol);
    list.push_back(static_cast<uint8_t>(protocol.size()));
    Append(list, AsBytes(protocol));
  }
  return list;
}

}  // namespace duvu::secure
