// Passes one plain HTTP request on to its origin, over a link of its own, and the response back. Each body is
// taken out of its framing and framed again, so the two sides cannot disagree about where a message ends.
#pragma once

#include "duvu/common/http/body.h"
#include "duvu/common/http/url.h"
#include "duvu/proxy/proxy.h"

namespace duvu::proxy::http {

// A request whose body is still to be read.
struct Request {
  duvu::http::RequestHead Head;
  duvu::http::Url Url;
  duvu::http::Framing Framing;
  std::string Host;
};

// The two directions of the client's connection.
struct Peer {
  buf::BufferedReader& In;
  buf::Writer& Out;
};

// What may become of the client's connection after a request.
enum class Next { kKeepAlive, kClose };

Task<Result<Next>> HandlePlainHTTP(Context ctx, Request request, net::Destination target, Peer client,
                                   Dispatcher& dispatcher, Duration idle_timeout);

// An empty answer of our own, which announces the end of the connection.
Task<Result<>> WriteRefusal(buf::Writer& out, int status);

}  // namespace duvu::proxy::http
