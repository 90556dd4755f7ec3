#include "duvu/common/protocol/http/headers.h"

#include "duvu/common/text/strings.h"

namespace duvu::protocol::http {

std::vector<net::Address> ParseXForwardedFor(const duvu::http::Header& header) {
  const std::string_view value = header.Get("X-Forwarded-For");
  if (value.empty()) return {};
  std::vector<net::Address> addresses;
  for (const std::string_view piece : Split(value, ',')) addresses.push_back(net::ParseAddress(piece));
  return addresses;
}

void RemoveHopByHopHeaders(duvu::http::Header& header) {
  const std::string named(header.Get("Connection"));
  for (const std::string_view key : {"Proxy-Connection", "Proxy-Authenticate", "Proxy-Authorization", "TE",
                                     "Trailers", "Transfer-Encoding", "Upgrade", "Connection"}) {
    header.Del(key);
  }
  for (const std::string_view key : Split(named, ',')) header.Del(TrimSpace(key));
}

}  // namespace duvu::protocol::http
