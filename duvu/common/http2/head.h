// What opens an HTTP/2 stream in each direction. Field names go out in lower case, and those that belong to
// an HTTP/1.1 connection (Connection, Host, Upgrade and the like) are left out.
#pragma once

#include <string>

#include "duvu/common/http/header.h"

namespace duvu::http2 {

// The name of the protocol in ALPN.
inline constexpr char kAlpn[] = "h2";

struct RequestHead {
  std::string method = "GET";
  std::string scheme = "https";  // CONNECT sends none
  std::string authority;
  std::string path = "/";  // with the query; CONNECT sends none
  http::Header header;
};

struct ResponseHead {
  int status = 200;
  http::Header header;
};

// Whether anything comes after a head.
enum class Body { kFollows, kNone };

}  // namespace duvu::http2
