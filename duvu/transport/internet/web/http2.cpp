#include "duvu/transport/internet/web/http2.h"

#include "duvu/common/http/read_head.h"
#include "duvu/common/http2/server.h"
#include "duvu/transport/internet/socket_listener.h"
#include "duvu/transport/internet/web/http1.h"

namespace duvu::transport::internet::web {
namespace {

// A client that speaks HTTP/1 is told what any web server would tell it.
Task<Result<net::ConnectionPtr>> ExpectHttp2(net::ConnectionPtr connection) {
  constexpr std::string_view kPrefaceStart = "PRI ";
  buf::BufferedReader in(*connection);
  CO_TRY(co_await in.Fill(kPrefaceStart.size()));
  if (in.Held().String().starts_with(kPrefaceStart)) {
    co_return net::WithReadAhead(std::move(connection), std::move(in.Held()));
  }
  CO_TRY(co_await http::ReadHeadText(in));
  CO_TRY(co_await WriteNotFound(*connection));
  co_return Fail("the client does not speak HTTP/2");
}

Task<Result<>> ServeStreams(const http2::Options& options, const AcceptStream& accept,
                            net::ConnectionPtr connection, const YieldConnection& yield) {
  connection = CO_TRY(co_await WithTimeout(kOpeningTimeout, ExpectHttp2(std::move(connection))));
  const auto handle = [&](http2::StreamPtr stream) -> Task<> {
    if (net::ConnectionPtr accepted = accept(stream)) co_return yield(std::move(accepted));
    LogInfo("no such host or path: ", stream->Request().authority, stream->Request().path);
    stream->Respond({.status = 404}, http2::Body::kNone);
  };
  const Error reason = co_await http2::Serve(std::move(connection), handle, options);
  LogDebug("HTTP/2 connection ends: ", reason);
  co_return {};
}

}  // namespace

http2::Options HealthChecks(int32_t idle_timeout, int32_t health_check_timeout) {
  http2::Options options{.idle_timeout = std::chrono::seconds(idle_timeout)};
  if (health_check_timeout > 0) options.ping_timeout = std::chrono::seconds(health_check_timeout);
  return options;
}

Task<Result<http2::StreamPtr>> StreamOpener::Open(Context ctx, net::Destination destination,
                                                  http2::RequestHead head) {
  head.scheme = origin_.Scheme();
  head.authority = origin_.Authority(head.authority, destination);
  http2::Pool& pool = pools_.try_emplace(destination, options_).first->second;
  co_return co_await pool.Open(head, [&] { return origin_.Dial(ctx, destination); });
}

void StreamOpener::CloseConnections() {
  for (auto& [destination, pool] : pools_) pool.Close();
}

Result<ListenerPtr> ListenStreams(const net::Destination& local, const MemoryStreamConfig& stream,
                                  const http2::Options& options, AcceptStream accept) {
  ListenerPtr sockets = TRY(ListenSockets(local, stream, {.Alpn = {http2::kAlpn, kHttp1Alpn}}));
  return WithHandshake(std::move(sockets),
                       [options, accept](net::ConnectionPtr connection, const YieldConnection& yield) {
                         return ServeStreams(options, accept, std::move(connection), yield);
                       });
}

}  // namespace duvu::transport::internet::web
