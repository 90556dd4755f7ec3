// Named client hellos. A name selects what OpenSSL lets a client set, in the order that the browser's family
// prefers; the result is not a byte-exact imitation of that browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace duvu::transport::internet::tls {

struct Fingerprint {
  // IANA names, of every protocol version.
  std::vector<std::string> cipher_suites;
  // As OpenSSL names them. The first group is the one of the key share.
  std::vector<std::string> groups;
  std::vector<std::string> signature_algorithms;
  // Offered when the settings name no protocol.
  std::vector<std::string> alpn;
};

// Looks a lower-case name up among the preset, the modern and the further names; null when it is unknown.
// The random entries are drawn once per process.
const Fingerprint* GetFingerprint(std::string_view name);

}  // namespace duvu::transport::internet::tls
