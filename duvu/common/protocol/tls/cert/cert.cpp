#include "duvu/common/protocol/tls/cert/cert.h"

#include <openssl/x509v3.h>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/protocol/tls/cert/pem.h"

namespace duvu::protocol::tls::cert {
namespace {

using openssl::KeyPtr;
using openssl::LastError;
using openssl::Owned;
using openssl::X509Ptr;

bool SetRandomSerial(X509* certificate) {
  const Owned<BIGNUM, BN_free> serial(BN_new());
  return BN_rand(serial.get(), 128, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) &&
         BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate));
}

// Passing the string type itself lifts the 64-character limit, which host names exceed.
bool AddToSubject(X509* certificate, int field, std::string_view value) {
  return value.empty() ||
         X509_NAME_add_entry_by_NID(X509_get_subject_name(certificate), field, V_ASN1_UTF8STRING,
                                    AsBytes(value).data(), static_cast<int>(value.size()), -1, 0);
}

bool AddKeyUsage(X509* certificate, uint16_t usage) {
  if (usage == 0) return true;
  const Owned<ASN1_BIT_STRING, ASN1_BIT_STRING_free> bits(ASN1_BIT_STRING_new());
  for (int bit = 0; bit < 9; ++bit) ASN1_BIT_STRING_set_bit(bits.get(), bit, usage >> bit & 1);
  return X509_add1_ext_i2d(certificate, NID_key_usage, bits.get(), true, X509V3_ADD_DEFAULT) == 1;
}

// The names may come from a peer, so they never pass through OpenSSL's configuration syntax.
bool AddDnsNames(X509* certificate, const std::vector<std::string>& dns_names) {
  if (dns_names.empty()) return true;
  const Owned<GENERAL_NAMES, GENERAL_NAMES_free> names(GENERAL_NAMES_new());
  for (const std::string& dns_name : dns_names) {
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    ASN1_STRING_set(text, dns_name.data(), static_cast<int>(dns_name.size()));
    GENERAL_NAME* name = GENERAL_NAME_new();
    GENERAL_NAME_set0_value(name, GEN_DNS, text);
    sk_GENERAL_NAME_push(names.get(), name);
  }
  return X509_add1_ext_i2d(certificate, NID_subject_alt_name, names.get(), false, X509V3_ADD_DEFAULT) == 1;
}

bool AddExtension(X509* certificate, X509* issuer, int kind, const char* value) {
  X509V3_CTX context{};
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
      X509V3_EXT_conf_nid(nullptr, &context, kind, value));
  return extension && X509_add_ext(certificate, extension.get(), -1);
}

bool Describe(X509* certificate, X509* issuer, EVP_PKEY* key, const Options& options) {
  return X509_set_version(certificate, X509_VERSION_3) && X509_set_pubkey(certificate, key) &&
         X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) &&
         ASN1_TIME_set(X509_getm_notAfter(certificate),
                       std::chrono::system_clock::to_time_t(options.not_after)) &&
         AddToSubject(certificate, NID_organizationName, options.organization) &&
         AddToSubject(certificate, NID_commonName, options.common_name) &&
         X509_set_issuer_name(certificate, X509_get_subject_name(issuer)) &&
         AddKeyUsage(certificate, options.key_usage) && AddDnsNames(certificate, options.dns_names) &&
         AddExtension(certificate, issuer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(certificate, issuer, NID_basic_constraints,
                      options.authority ? "critical,CA:TRUE" : "critical,CA:FALSE") &&
         AddExtension(certificate, issuer, NID_subject_key_identifier, "hash") &&
         AddExtension(certificate, issuer, NID_authority_key_identifier, "keyid");
}

}  // namespace

PemPair Certificate::ToPEM() const {
  return {EncodePem("CERTIFICATE", certificate), EncodePem("RSA PRIVATE KEY", private_key)};
}

Result<Certificate> Generate(const Certificate* parent, const Options& options) {
  const KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) return Fail("failed to generate self private key").Base(LastError());

  const X509Ptr certificate(X509_new());
  if (!SetRandomSerial(certificate.get())) return Fail("failed to generate serial number").Base(LastError());

  KeyPtr parent_key;
  X509Ptr parent_certificate;
  if (parent) {
    auto parsed_key = openssl::ParsePrivateKey(parent->private_key);
    if (!parsed_key) return Fail("failed to parse parent private key").Base(parsed_key.error());
    auto parsed = openssl::ParseX509(parent->certificate);
    if (!parsed) return Fail("failed to parse parent certificate").Base(parsed.error());
    parent_key = std::move(*parsed_key);
    parent_certificate = std::move(*parsed);
  }
  X509* issuer = parent ? parent_certificate.get() : certificate.get();
  EVP_PKEY* signer = parent ? parent_key.get() : key.get();

  // Edwards keys bring their own hash.
  const EVP_MD* digest = EVP_PKEY_is_a(signer, "ED25519") ? nullptr : EVP_sha256();
  if (!Describe(certificate.get(), issuer, key.get(), options) || !X509_check_private_key(issuer, signer) ||
      X509_sign(certificate.get(), signer, digest) <= 0) {
    return Fail("failed to create certificate").Base(LastError());
  }

  const Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free> pkcs8(EVP_PKEY2PKCS8(key.get()));
  if (!pkcs8) return Fail("Unable to marshal private key").Base(LastError());
  return Certificate{openssl::ToDer(certificate.get(), i2d_X509),
                     openssl::ToDer(pkcs8.get(), i2d_PKCS8_PRIV_KEY_INFO)};
}

Certificate MustGenerate(const Certificate* parent, const Options& options) {
  return Must(Generate(parent, options));
}

Result<Certificate> ParseCertificate(std::string_view certificate_pem, std::string_view key_pem) {
  std::vector<PemBlock> certificates = DecodePem(certificate_pem);
  if (certificates.empty()) return Fail("failed to decode certificate");
  std::vector<PemBlock> keys = DecodePem(key_pem);
  if (keys.empty()) return Fail("failed to decode key");
  return Certificate{std::move(certificates.front().bytes), std::move(keys.front().bytes)};
}

std::vector<std::string> DNSNames(ByteView certificate_der) {
  std::vector<std::string> found;
  const uint8_t* in = certificate_der.data();
  const Owned<X509, X509_free> certificate(d2i_X509(nullptr, &in, static_cast<long>(certificate_der.size())));
  if (!certificate) return found;
  const Owned<GENERAL_NAMES, GENERAL_NAMES_free> names(static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate.get(), NID_subject_alt_name, nullptr, nullptr)));
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type != GEN_DNS) continue;
    const ASN1_IA5STRING* text = name->d.dNSName;
    found.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                       static_cast<size_t>(ASN1_STRING_length(text)));
  }
  return found;
}

}  // namespace duvu::protocol::tls::cert
