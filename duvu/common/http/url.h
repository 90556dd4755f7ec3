// URLs, split into their components. As lenient as real clients need: a path or a query may hold any
// character but a control character, and is escaped on its way to the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "duvu/common/errors/errors.h"

namespace duvu::http {

// Components stay as they were written, with their percent escapes. The fragment is dropped.
struct Url {
  std::string scheme;  // in lower case; empty in a relative reference
  std::string user_info;
  std::string host;  // an IPv6 address has no brackets
  std::optional<uint16_t> port;
  std::string path;
  std::optional<std::string> query;

  // An absolute URL or a relative reference.
  static Result<Url> Parse(std::string_view text);
  // The target of a request line: "/path?query", an absolute URL, "host:port" or "*".
  static Result<Url> ParseRequestTarget(std::string_view text);

  // What `reference` names when it is read at this URL (RFC 3986, 5.2).
  Result<Url> Resolve(std::string_view reference) const;

  bool IsSecure() const { return scheme == "https" || scheme == "wss"; }
  // The host with the port, if one was written: the value of a Host field.
  std::string Authority() const;
  // The host with the port or the scheme's default: the address to dial.
  std::string HostPort() const;
  // The path (at least "/") and the query, escaped for a request line.
  std::string RequestTarget() const;
  // Without the user information, which is a secret.
  std::string String() const;
};

// Resolves percent escapes; a malformed one stays as it is.
std::string Unescape(std::string_view text);

}  // namespace duvu::http
