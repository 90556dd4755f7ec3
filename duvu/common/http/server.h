// A small HTTP/1.1 server for requests and replies that fit in memory. Connections stay open between
// requests, without a time limit, so it is meant for trusted listeners.
#pragma once

#include <functional>
#include <string>

#include "duvu/common/http/head.h"
#include "duvu/common/http/url.h"
#include "duvu/common/net/socket/socket.h"

namespace duvu::http {

struct ServerRequest {
  RequestHead head;
  Url url;
  std::string body;
};

struct Reply {
  // A plain text; the status's phrase if none is given.
  static Reply Text(int status, std::string text = {});

  ResponseHead head;  // Content-Length is added
  std::string body;
  // If set, gets the connection once the reply is written, and no further request is read from it.
  std::function<Task<>(net::ConnectionPtr)> take_over;
};

using Handler = std::function<Task<Reply>(const ServerRequest&)>;

// A malformed request is answered with 400 and a longer body with 413, and the handler sees neither.
inline constexpr size_t kMaxRequestBody = 4 * 1024 * 1024;

// Answers one request after another until the connection ends.
Task<Result<>> ServeConnection(net::ConnectionPtr connection, Handler handler);

// Serves every connection on a task of its own, until the listener is closed or the caller is cancelled. Then
// it cancels those tasks and waits for them.
Task<> Serve(net::Listener& listener, Handler handler);

}  // namespace duvu::http
