/*
 * Checks how a TLS Config turns into client options and into a store of server certificates, and
 * which errors come out on the way. Each test fills a Config, then either takes the result text
 * from NewClientOutcome, compares the protocol list, or builds a CertificateStore and asks it for
 * server names through Select. A changed config is followed by a new store before the new
 * behaviour is checked. The two coroutine tests at the end also move the test clock, because
 * renewal and file reloading depend on time.
 */
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/secure/client.h"
#include "duvu/transport/internet/tls/certificate_store.h"
#include "duvu/transport/internet/tls/config.pb.h"
#include "duvu/transport/internet/tls/settings.h"
#include "tests/support/async_test.h"
#include "tests/support/temp_dir.h"

namespace duvu::transport::internet::tls {
namespace {

namespace cert = protocol::tls::cert;
using test::ErrorText;
using testing::HasSubstr;

// No issuer is passed, and each call makes its own key, so two calls with the same name give pairs
// that don't fit each other.
cert::PemPair NewLeaf(std::string name) { return cert::MustGenerate(nullptr, {.dns_names = {name}}).ToPEM(); }

// The entry stays owned by the config; the reference lets a caller set further fields, such as
// file paths, before the store is built.
Certificate& Add(Config& config, const cert::PemPair& pem,
                 Certificate::Usage usage = Certificate::ENCIPHERMENT) {
  Certificate& entry = *config.add_certificate();
  entry.set_certificate(pem.certificate);
  entry.set_key(pem.key);
  entry.set_usage(usage);
  return entry;
}

// Either step may refuse the config: the error comes from making the options or, if that succeeds,
// from making the client. Success reads "ok".
std::string NewClientOutcome(const Config& config) {
  const auto options = ClientOptionsOf(config);
  return options ? ErrorText(secure::Client::New(*options)) : ErrorText(options);
}

TEST(Settings, RefusesWhatCouldOnlyBeIgnored) {
  // An unknown cipher suite is tolerated next to a known one, but a list with no known name fails,
  // and a known suite that can't be used fails with its own message.
  const std::pair<std::function<void(Config&)>, std::string> cases[] = {
      {[](Config& c) { c.set_max_version("1.1"); }, "ok"},
      {[](Config& c) { c.set_min_version("1.4"); }, "unknown TLS version: 1.4"},
      {[](Config& c) { c.set_min_version("1.3"), c.set_max_version("1.2"); }, "no TLS version lies between"},
      {[](Config& c) { c.set_cipher_suites("NEW_SUITE:TLS_AES_256_GCM_SHA384"); }, "ok"},
      {[](Config& c) { c.set_cipher_suites("ALL"); }, "unknown cipher suites"},
      {[](Config& c) { c.set_cipher_suites("TLS_DH_anon_WITH_AES_128_GCM_SHA256"); },
       "unusable cipher suites"},
      {[](Config& c) { c.set_fingerprint("safari16"); }, "unknown fingerprint: safari16"},
      {[](Config& c) { Add(c, {"no PEM", ""}, Certificate::AUTHORITY_VERIFY); },
       "no certificate in the text"},
      {[](Config& c) { c.set_master_key_log("no/such/folder/keys"); }, "failed to open the TLS key log"},
  };
  for (const auto& [change, outcome] : cases) {
    Config config;
    change(config);
    const std::string got = NewClientOutcome(config);
    // "ok" is compared whole, because as a substring it could also turn up inside an error text.
    EXPECT_TRUE(outcome == "ok" ? got == "ok" : got.contains(outcome)) << got;
  }
}

TEST(Settings, EveryFamilyOfFingerprintsMakesAClient) {
  for (const char* name : {"chrome", "firefox", "helloios_14", "random", "randomized", "hellogolang"}) {
    Config config;
    config.set_fingerprint(name);
    EXPECT_EQ(NewClientOutcome(config), "ok") << name;
  }
}

TEST(Settings, TheRecordsProtocolsComeBeforeTheTransports) {
  Config config;
  EXPECT_THAT(NextProtocols(config), testing::ElementsAre("h2", "http/1.1"));
  EXPECT_THAT(NextProtocols(config, {"http/1.1"}), testing::ElementsAre("http/1.1"));
  // The config's own list replaces the caller's instead of joining it: "own" comes back without
  // "http/1.1".
  config.add_next_protocol("own");
  EXPECT_THAT(NextProtocols(config, {"http/1.1"}), testing::ElementsAre("own"));

  // With neither list given, the fingerprint decides, and one without ALPN must give an empty
  // list, not the default pair.
  const std::pair<const char*, std::vector<std::string>> kByFingerprint[] = {
      {"hellogolang", {"h2", "http/1.1"}},
      {"hellorandomizednoalpn", {}},
  };
  for (const auto& [name, expected] : kByFingerprint) {
    Config plain;
    plain.set_fingerprint(name);
    EXPECT_EQ(NextProtocols(plain), expected) << name;
  }
}

TEST(CertificateStore, PicksByNameAndFallsBackUnlessToldToReject) {
  Config config;
  EXPECT_THAT(ErrorText(CertificateStore::New(config)), HasSubstr("needs a certificate"));
  Add(config, NewLeaf("a.test"));
  Add(config, NewLeaf("*.b.test"));
  const auto lenient = VALUE_OF(CertificateStore::New(config));
  // Case is ignored: "X.b.test" finds the entry for "*.b.test". Below, no name at all falls back
  // to the first entry.
  EXPECT_TRUE(lenient->Select("X.b.test")->Covers("x.b.test"));
  EXPECT_TRUE(lenient->Select("")->Covers("a.test"));

  config.set_reject_unknown_sni(true);
  const auto strict = VALUE_OF(CertificateStore::New(config));
  // ".test" has an empty first label and must not match a wildcard or a name; an absent name is
  // refused as well.
  for (const char* name : {"", "c.test", ".test"}) EXPECT_EQ(strict->Select(name), nullptr) << name;

  // The certificate comes from one call and the key from another, so this one entry makes the
  // whole store fail, though the two before it are good.
  Add(config, {NewLeaf("c.test").certificate, NewLeaf("c.test").key});
  EXPECT_THAT(ErrorText(CertificateStore::New(config)), HasSubstr("does not match"));
}

CO_TEST(CertificateStore, IssuesOncePerNameAndRenewsInTime) {
  Config config;
  Add(config, cert::MustGenerate(nullptr, {.authority = true, .common_name = "root"}).ToPEM(),
      Certificate::AUTHORITY_ISSUE);
  const auto store = CO_VALUE_OF(CertificateStore::New(config));
  const auto first = store->Select("a.test");
  CO_ASSERT(first && first->Covers("a.test"));
  // The same certificate object comes back, so the issued one is kept under a name without regard
  // to case.
  EXPECT_EQ(store->Select("A.test"), first);
  // A wildcard is no host name to issue for, even with an authority at hand.
  EXPECT_EQ(store->Select("*.b.test"), nullptr);
  co_await test::AdvanceClock(31min);
  EXPECT_NE(store->Select("a.test"), first);
}

CO_TEST(CertificateStore, PicksUpARenewedFileButNotAHalfWrittenPair) {
  const TempDir folder;
  Config config;
  Certificate& entry = Add(config, NewLeaf("old.test"));
  entry.set_certificate_path((folder.Path() / "chain.pem").string());
  entry.set_key_path((folder.Path() / "key.pem").string());
  const cert::PemPair renewed = NewLeaf("new.test");
  Must(platform::WriteFile(entry.certificate_path(), renewed.certificate));
  // The new chain now lies beside the old key, as if a renewal had stopped halfway. The store
  // starts with the matching pair held in the config.
  Must(platform::WriteFile(entry.key_path(), entry.key()));
  const auto store = CO_VALUE_OF(CertificateStore::New(config));

  // Files are read on another thread, so the clock moves on in steps with real time between them.
  const auto renewed_within = [&](int hours) -> Task<bool> {
    // Stops at the first step where the old certificate is gone, so the hour count is only an
    // upper bound.
    for (int hour = 0; hour < hours && store->Select("")->Covers("old.test"); ++hour) {
      co_await test::AdvanceClock(1h);
      Must(co_await Sleep(20ms));
    }
    co_return !store->Select("")->Covers("old.test");
  };
  EXPECT_FALSE(co_await renewed_within(5));
  Must(platform::WriteFile(entry.key_path(), renewed.key));
  // At most 1000 steps of 20 ms, about 20 seconds of sleeping, and far less once the reload is
  // seen.
  EXPECT_TRUE(co_await renewed_within(1000));
  EXPECT_TRUE(store->Select("")->Covers("new.test"));
}

}  // namespace
}  // namespace duvu::transport::internet::tls
