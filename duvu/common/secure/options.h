// How the two ends of a TLS connection are set up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/bytes/bytes.h"

namespace duvu::secure {

class Identity;

inline constexpr uint16_t kTls10 = 0x0301;
inline constexpr uint16_t kTls11 = 0x0302;
inline constexpr uint16_t kTls12 = 0x0303;
inline constexpr uint16_t kTls13 = 0x0304;

// What both ends have. An empty list leaves the library's choice.
struct ProtocolOptions {
  uint16_t min_version = kTls12;
  uint16_t max_version = kTls13;
  // IANA names in order of preference. Those of TLS 1.3 and those of older versions are separate lists, and
  // each is replaced only when one of its names is here.
  std::vector<std::string> cipher_suites = {};
  // As OpenSSL names them.
  std::vector<std::string> groups = {};
  std::vector<std::string> signature_algorithms = {};
  bool session_resumption = false;
  // Appends every session's secrets to this file, which is made readable by its owner only.
  std::string key_log_path = {};
};

// Whom a client believes. The defaults are those of a browser.
struct TrustOptions {
  // Skips the chain and name checks, but never the pins.
  bool allow_insecure = false;
  bool system_roots = true;
  // Further trusted certificates, in DER.
  std::vector<Bytes> roots = {};
  // Each list that is not empty needs a match; see pins.h.
  std::vector<Bytes> chain_pins = {};
  std::vector<Bytes> key_pins = {};
};

struct ClientOptions {
  ProtocolOptions protocol = {};
  TrustOptions trust = {};
};

struct ServerOptions {
  ProtocolOptions protocol = {};
  // In order of preference. With none in common, the handshake goes on without one.
  std::vector<std::string> alpn = {};
  bool prefer_server_cipher_suites = false;
  // Given the name that the client asks for, perhaps empty. Null refuses the client.
  std::function<std::shared_ptr<const Identity>(std::string_view server_name)> select_identity;
};

}  // namespace duvu::secure
