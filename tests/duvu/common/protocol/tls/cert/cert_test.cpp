#include "duvu/common/protocol/tls/cert/cert.h"

#include <gtest/gtest.h>
#include <openssl/x509v3.h>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/protocol/tls/cert/pem.h"

namespace duvu::protocol::tls::cert {
namespace {

using openssl::ParseX509;

TEST(Generate, SelfSignsALeafByDefault) {
  const auto x509 = Must(ParseX509(MustGenerate(nullptr).certificate));
  EXPECT_EQ(X509_verify(x509.get(), X509_get0_pubkey(x509.get())), 1);
  EXPECT_EQ(X509_check_ca(x509.get()), 0);
  EXPECT_EQ(X509_get_key_usage(x509.get()), uint32_t{KU_DIGITAL_SIGNATURE | KU_KEY_ENCIPHERMENT});
  EXPECT_EQ(X509_get_extended_key_usage(x509.get()), uint32_t{XKU_SSL_SERVER});
  EXPECT_LT(X509_cmp_current_time(X509_get0_notBefore(x509.get())), 0);
  EXPECT_GT(X509_cmp_current_time(X509_get0_notAfter(x509.get())), 0);
}

TEST(Generate, SignsWithTheParentAndTakesNamesLiterally) {
  Certificate parent =
      MustGenerate(nullptr, {.authority = true, .common_name = "root", .key_usage = kCertSign});
  // The EC form of the key in place of PKCS #8.
  parent.private_key =
      openssl::ToDer(Must(openssl::ParsePrivateKey(parent.private_key)).get(), i2d_PrivateKey);
  const auto issuer = Must(ParseX509(parent.certificate));
  const auto leaf = Must(ParseX509(MustGenerate(&parent, {.common_name = std::string(100, 'a'),
                                                          .dns_names = {"a.test", "b.test,DNS:c.test"}})
                                       .certificate));
  EXPECT_EQ(X509_check_issued(issuer.get(), leaf.get()), X509_V_OK);
  EXPECT_EQ(X509_verify(leaf.get(), X509_get0_pubkey(issuer.get())), 1);
  EXPECT_EQ(X509_check_host(leaf.get(), "a.test", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_host(leaf.get(), "c.test", 0, 0, nullptr), 0);

  parent.private_key = MustGenerate(nullptr).private_key;
  EXPECT_FALSE(Generate(&parent)) << "a key that is not the parent's";
  parent.private_key = {1, 2, 3};
  EXPECT_FALSE(Generate(&parent));
}

TEST(Pem, RoundTripsAndSkipsWhatIsNotABlock) {
  const Certificate original = MustGenerate(nullptr);
  const PemPair pem = original.ToPEM();
  EXPECT_TRUE(pem.key.starts_with("-----BEGIN RSA PRIVATE KEY-----\n"));
  const Certificate parsed =
      Must(ParseCertificate("junk\n-----BEGIN X-----\n!\n-----END X-----\n" + pem.certificate, pem.key));
  EXPECT_EQ(parsed.certificate, original.certificate);
  EXPECT_EQ(parsed.private_key, original.private_key);
  EXPECT_TRUE(ParseCertificate(pem.certificate, "").error().String().ends_with("failed to decode key"));
  EXPECT_TRUE(DecodePem(pem.certificate.substr(0, 200)).empty());
}

}  // namespace
}  // namespace duvu::protocol::tls::cert
