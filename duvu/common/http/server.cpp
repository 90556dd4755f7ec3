/*
 * Runs each connection through a loop of reading a request, awaiting the handler and writing the
 * reply, so requests on one connection are answered in order. A request that cannot be read never
 * reaches the handler: Refuse answers it and the connection ends. A reply can also end the loop by
 * taking over the connection.
 */
#include "duvu/common/http/server.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/http/body.h"
#include "duvu/common/http/read_head.h"

namespace duvu::http {
namespace {

constexpr Duration kLinger = 5s;

Task<Result<ServerRequest>> ReadRequest(buf::BufferedReader& in, buf::Writer& out) {
  ServerRequest request{CO_TRY(co_await ReadRequestHead(in))};
  request.url = CO_TRY(Url::ParseRequestTarget(request.head.target));
  const Framing framing = CO_TRY(Framing::Of(request.head));
  // No 100 goes to a client that declares more than kMaxRequestBody, so it is not invited to send
  // a body that would be refused.
  if (request.head.header.HasToken("Expect", "100-continue") && framing.length <= kMaxRequestBody) {
    CO_TRY(co_await out.Write(AsBytes(ResponseHead{100}.String())));
  }
  BodyReader body(in, framing);
  request.body = CO_TRY(co_await body.ReadAll(kMaxRequestBody));
  co_return request;
}

Task<Result<>> WriteReply(buf::Writer& out, Reply& reply, bool last, bool with_body) {
  if (reply.head.status != 101) {
    // The length is that of the body even for HEAD, where the body itself is left out.
    reply.head.header.Set("Content-Length", std::to_string(reply.body.size()));
    if (last) reply.head.header.Set("Connection", "close");
  }
  return out.Write(AsBytes(reply.head.String() + (with_body ? reply.body : "")));
}

// Closing a socket with unread input resets it, and the client would lose the reply.
Task<Result<>> Refuse(net::Connection& connection, int status) {
  Reply reply = Reply::Text(status);
  CO_TRY(co_await WriteReply(connection, reply, true, true));
  CO_TRY(co_await connection.CloseWrite());
  while (true) CO_TRY(co_await connection.ReadMultiBuffer());
}

}  // namespace

Reply Reply::Text(int status, std::string text) {
  return {.head = {status, {{"Content-Type", "text/plain; charset=utf-8"}}},
          .body = text.empty() ? std::string(StatusText(status)) : std::move(text)};
}

Task<Result<>> ServeConnection(net::ConnectionPtr connection, Handler handler) {
  buf::BufferedReader in(*connection);
  while (co_await in.Fill(1)) {
    const auto request = co_await ReadRequest(in, *connection);
    if (!request) {
      // Refuse reads until a read fails, so kLinger is what bounds it when a client keeps sending.
      // Its own result is dropped because the request's error is the one to report.
      std::ignore =
          co_await WithTimeout(kLinger, Refuse(*connection, request.error().Is(ErrBodyTooLarge) ? 413 : 400));
      co_return request.error();
    }

    Reply reply = co_await handler(*request);
    const bool last = reply.take_over || !request->head.KeepAlive() || request->head.minor_version == 0;
    CO_TRY(co_await WriteReply(*connection, reply, last, request->head.method != "HEAD"));
    // The held bytes go along because the client may have sent more right behind its request.
    if (reply.take_over)
      co_await reply.take_over(net::WithReadAhead(std::move(connection), std::move(in.Held())));
    if (last) break;
  }
  co_return {};
}

Task<> Serve(net::Listener& listener, Handler handler) {
  TaskGroup connections;
  while (auto connection = co_await listener.Accept()) {
    connections.Spawn(ServeConnection(std::move(*connection), handler));
  }
  co_await connections.Stop();
}

}  // namespace duvu::http
