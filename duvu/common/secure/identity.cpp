/*
 * Parses a certificate chain and its key once, checks that they belong together, and later puts
 * them on a server's connections. The DER bytes are kept beside the parsed forms, and both lists
 * start with the leaf.
 */
#include "duvu/common/secure/identity.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/protocol/tls/cert/pem.h"

namespace duvu::secure {

namespace cert = protocol::tls::cert;

struct Identity::Parsed {
  std::vector<openssl::X509Ptr> chain;
  openssl::KeyPtr key;
};

Identity::Identity() : parsed_(std::make_unique<Parsed>()) {}
// Defined here, where Parsed is complete, as the unique_ptr cannot delete an incomplete type.
Identity::~Identity() = default;

Result<std::shared_ptr<Identity>> Identity::FromPem(std::string_view chain, std::string_view key) {
  // Key files often hold curve parameters or certificates too.
  for (const cert::PemBlock& block : cert::DecodePem(key)) {
    // The first block that parses as a private key decides: if it does not fit the leaf, FromDer
    // fails and later blocks are not tried.
    if (openssl::ParsePrivateKey(block.bytes)) return FromDer(cert::CertificatesInPem(chain), block.bytes);
  }
  return Fail("no private key in the key text");
}

Result<std::shared_ptr<Identity>> Identity::FromDer(std::vector<Bytes> chain, ByteView key) {
  if (chain.empty()) return Fail("no certificate in the certificate text");
  std::shared_ptr<Identity> identity(new Identity);
  Parsed& parsed = *identity->parsed_;
  for (const Bytes& certificate : chain) parsed.chain.push_back(TRY(openssl::ParseX509(certificate)));
  parsed.key = TRY(openssl::ParsePrivateKey(key));
  if (!X509_check_private_key(parsed.chain.front().get(), parsed.key.get())) {
    return Fail("private key does not match the certificate").Base(openssl::LastError());
  }
  identity->chain_ = std::move(chain);
  return identity;
}

bool Identity::Covers(std::string_view server_name) const {
  // To OpenSSL a leading dot means any name beneath.
  if (server_name.empty() || server_name.starts_with('.')) return false;
  // Besides 1 for a match and 0 for none, OpenSSL returns negative numbers for errors, which must
  // not count as a match.
  return X509_check_host(parsed_->chain.front().get(), server_name.data(), server_name.size(),
                         X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

bool Identity::PresentOn(SSL* ssl) const {
  SSL_certs_clear(ssl);
  if (!SSL_use_cert_and_key(ssl, parsed_->chain.front().get(), parsed_->key.get(), nullptr, true))
    return false;
  // The leaf's slot becomes the current one, to which the rest of the chain is added.
  SSL_set_current_cert(ssl, SSL_CERT_SET_FIRST);
  for (const openssl::X509Ptr& issuer : std::span(parsed_->chain).subspan(1)) {
    if (!SSL_add1_chain_cert(ssl, issuer.get())) return false;
  }
  if (!staple_.empty()) {
    // OpenSSL takes over this buffer and frees it with its own allocator, so it gets a copy and
    // staple_ can serve further connections.
    SSL_set_tlsext_status_ocsp_resp(ssl, OPENSSL_memdup(staple_.data(), staple_.size()),
                                    static_cast<long>(staple_.size()));
  }
  return true;
}

}  // namespace duvu::secure
