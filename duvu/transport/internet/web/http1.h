// The listening side of the transports that open with one HTTP/1.1 exchange.
#pragma once

#include "duvu/common/http/head.h"
#include "duvu/transport/internet/handshake_listener.h"
#include "duvu/transport/internet/web/route.h"

namespace duvu::transport::internet::web {

// How long a client may take to say what it wants, with the handshake of the security layer.
inline constexpr Duration kOpeningTimeout = 30s;

struct Opening {
  // From the text of a request's head to that of the response. A failure is answered with 404.
  std::function<Result<std::string>(std::string_view)> Answer;
  // If set, gives the layer that follows the exchange.
  std::function<net::ConnectionPtr(net::ConnectionPtr)> Wrap;
};

ListenerPtr WithOpening(ListenerPtr listener, Opening opening);

// Fails for a request off the route.
Result<duvu::http::RequestHead> ParseRequest(std::string_view head, const Route& route);

Task<Result<>> WriteNotFound(net::Connection& connection);

}  // namespace duvu::transport::internet::web
