// The opening handshake of RFC 6455, for both ends. No extension is ever offered or accepted.
#pragma once

#include "duvu/common/http/head.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::websocket {

// Whether the request asks for a WebSocket at all.
bool IsUpgrade(const http::RequestHead& request);

// The "101" that accepts a well-formed request. The caller may add fields, and writes it.
Result<http::ResponseHead> AcceptUpgrade(const http::RequestHead& request);

struct Upgraded {
  net::ConnectionPtr connection;  // stands at the first frame
  http::ResponseHead response;
};

// Sends the request, which has its target and Host, with the handshake's fields added, and checks the answer.
Task<Result<Upgraded>> RequestUpgrade(net::ConnectionPtr connection, http::RequestHead request);

}  // namespace duvu::websocket
