#include "duvu/transport/internet/tls/fingerprint/fingerprint.h"

#include <algorithm>
#include <map>
#include <random>

#include "duvu/common/crypto/random.h"

namespace duvu::transport::internet::tls {
namespace {

using Table = std::map<std::string_view, Fingerprint>;

constexpr auto kAes128 = "TLS_AES_128_GCM_SHA256";
constexpr auto kAes256 = "TLS_AES_256_GCM_SHA384";
constexpr auto kChaCha = "TLS_CHACHA20_POLY1305_SHA256";
constexpr auto kEcdsaAes128 = "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256";
constexpr auto kEcdsaAes256 = "TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384";
constexpr auto kEcdsaChaCha = "TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256";
constexpr auto kEcdsaAes128Cbc = "TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA";
constexpr auto kEcdsaAes256Cbc = "TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA";
constexpr auto kRsaAes128 = "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256";
constexpr auto kRsaAes256 = "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384";
constexpr auto kRsaChaCha = "TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256";
constexpr auto kRsaAes128Cbc = "TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA";
constexpr auto kRsaAes256Cbc = "TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA";
constexpr auto kStaticAes128 = "TLS_RSA_WITH_AES_128_GCM_SHA256";
constexpr auto kStaticAes256 = "TLS_RSA_WITH_AES_256_GCM_SHA384";
constexpr auto kStaticAes128Cbc = "TLS_RSA_WITH_AES_128_CBC_SHA";
constexpr auto kStaticAes256Cbc = "TLS_RSA_WITH_AES_256_CBC_SHA";

Fingerprint Chromium() {
  return {
      .cipher_suites = {kAes128, kAes256, kChaCha, kEcdsaAes128, kRsaAes128, kEcdsaAes256, kRsaAes256,
                        kEcdsaChaCha, kRsaChaCha, kRsaAes128Cbc, kRsaAes256Cbc, kStaticAes128, kStaticAes256,
                        kStaticAes128Cbc, kStaticAes256Cbc},
      .groups = {"X25519", "P-256", "P-384"},
      .signature_algorithms = {"ecdsa_secp256r1_sha256", "rsa_pss_rsae_sha256", "rsa_pkcs1_sha256",
                               "ecdsa_secp384r1_sha384", "rsa_pss_rsae_sha384", "rsa_pkcs1_sha384",
                               "rsa_pss_rsae_sha512", "rsa_pkcs1_sha512"},
      .alpn = {"h2", "http/1.1"},
  };
}

Fingerprint Firefox() {
  return {
      .cipher_suites = {kAes128, kChaCha, kAes256, kEcdsaAes128, kRsaAes128, kEcdsaChaCha, kRsaChaCha,
                        kEcdsaAes256, kRsaAes256, kEcdsaAes256Cbc, kEcdsaAes128Cbc, kRsaAes128Cbc,
                        kRsaAes256Cbc, kStaticAes128, kStaticAes256, kStaticAes128Cbc, kStaticAes256Cbc},
      .groups = {"X25519", "P-256", "P-384", "P-521", "ffdhe2048", "ffdhe3072"},
      .signature_algorithms = {"ecdsa_secp256r1_sha256", "ecdsa_secp384r1_sha384", "ecdsa_secp521r1_sha512",
                               "rsa_pss_rsae_sha256", "rsa_pss_rsae_sha384", "rsa_pss_rsae_sha512",
                               "rsa_pkcs1_sha256", "rsa_pkcs1_sha384", "rsa_pkcs1_sha512"},
      .alpn = {"h2", "http/1.1"},
  };
}

Fingerprint Safari() {
  Fingerprint hello = Chromium();
  hello.cipher_suites = {kAes128,          kAes256,         kChaCha,       kEcdsaAes256,  kEcdsaAes128,
                         kEcdsaChaCha,     kRsaAes256,      kRsaAes128,    kRsaChaCha,    kEcdsaAes256Cbc,
                         kEcdsaAes128Cbc,  kRsaAes256Cbc,   kRsaAes128Cbc, kStaticAes256, kStaticAes128,
                         kStaticAes256Cbc, kStaticAes128Cbc};
  hello.groups.push_back("P-521");
  return hello;
}

// The order is random, except that the key share stays X25519. TLS 1.3 is always on offer.
Fingerprint Randomized(bool with_alpn) {
  std::mt19937_64 random(crypto::RandomBelow(UINT64_MAX));
  Fingerprint hello = Firefox();
  std::ranges::shuffle(hello.cipher_suites, random);
  std::ranges::shuffle(hello.signature_algorithms, random);
  std::shuffle(hello.groups.begin() + 1, hello.groups.end(), random);
  if (!with_alpn) hello.alpn.clear();
  return hello;
}

void Add(Table& table, const Fingerprint& hello, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) table.emplace(name, hello);
}

Table ModernNames() {
  Table table;
  Add(table, Firefox(), {"hellofirefox_99", "hellofirefox_102", "hellofirefox_105"});
  Add(table, Chromium(),
      {"hellochrome_83", "hellochrome_87", "hellochrome_96", "hellochrome_100", "hellochrome_102",
       "hellochrome_106_shuffle", "helloedge_85", "helloedge_106", "hello360_11_0", "helloqq_11_1"});
  Add(table, Safari(), {"helloios_13", "helloios_14", "hellosafari_16_0"});
  return table;
}

void AddPresetNames(Table& table, const Fingerprint& random) {
  Add(table, Chromium(), {"chrome", "android", "edge", "360", "qq"});
  Add(table, Firefox(), {"firefox"});
  Add(table, Safari(), {"safari", "ios"});
  Add(table, random, {"random"});
  Add(table, Randomized(true), {"randomized"});
}

void AddFurtherNames(Table& table) {
  // Not a browser: empty lists leave the library's own choice. The protocols are those a client offers
  // when nothing else names any.
  Add(table, {.alpn = {"h2", "http/1.1"}}, {"hellogolang"});
  Add(table, Randomized(true), {"hellorandomized", "hellorandomizedalpn"});
  Add(table, Randomized(false), {"hellorandomizednoalpn"});
  Add(table, Firefox(),
      {"hellofirefox_auto", "hellofirefox_55", "hellofirefox_56", "hellofirefox_63", "hellofirefox_65"});
  Add(table, Chromium(),
      {"hellochrome_auto", "hellochrome_58", "hellochrome_62", "hellochrome_70", "hellochrome_72",
       "helloandroid_11_okhttp", "helloedge_auto", "hello360_auto", "hello360_7_5", "helloqq_auto"});
  Add(table, Safari(), {"helloios_auto", "helloios_11_1", "helloios_12_1", "hellosafari_auto"});
}

Table AllNames() {
  Table table = ModernNames();
  const auto drawn = static_cast<ptrdiff_t>(crypto::RandomBelow(table.size()));
  AddPresetNames(table, std::next(table.begin(), drawn)->second);
  AddFurtherNames(table);
  return table;
}

}  // namespace

const Fingerprint* GetFingerprint(std::string_view name) {
  static const Table table = AllNames();
  const auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

}  // namespace duvu::transport::internet::tls
