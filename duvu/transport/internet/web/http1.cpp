#include "duvu/transport/internet/web/http1.h"

#include "duvu/common/http/read_head.h"

namespace duvu::transport::internet::web {
namespace {

Task<Result<>> Open(const Opening& opening, net::ConnectionPtr connection, const YieldConnection& yield) {
  buf::BufferedReader in(*connection);
  const Result<std::string> response = opening.Answer(CO_TRY(co_await http::ReadHeadText(in)));
  if (!response) {
    CO_TRY(co_await WriteNotFound(*connection));
    co_return response.error();
  }
  CO_TRY(co_await connection->Write(AsBytes(*response)));
  connection = net::WithReadAhead(std::move(connection), std::move(in.Held()));
  yield(opening.Wrap ? opening.Wrap(std::move(connection)) : std::move(connection));
  co_return {};
}

}  // namespace

ListenerPtr WithOpening(ListenerPtr listener, Opening opening) {
  return WithHandshake(std::move(listener),
                       [opening](net::ConnectionPtr connection, const YieldConnection& yield) {
                         return WithTimeout(kOpeningTimeout, Open(opening, std::move(connection), yield));
                       });
}

Result<http::RequestHead> ParseRequest(std::string_view head, const Route& route) {
  http::RequestHead request = TRY(http::RequestHead::Parse(head));
  const std::string_view host = request.header.Get("Host");
  if (!route.Matches(host, request.target)) return Fail("no such host or path: ", host, request.target);
  return request;
}

Task<Result<>> WriteNotFound(net::Connection& connection) {
  const http::ResponseHead head{404, {{"Content-Length", "0"}, {"Connection", "close"}}};
  return connection.Write(AsBytes(head.String()));
}

}  // namespace duvu::transport::internet::web
