#include "duvu/proxy/http/tunnel.h"

#include "duvu/common/async/task_group.h"
#include "duvu/common/http/read_head.h"
#include "duvu/proxy/security/security.h"

namespace duvu::proxy::http {
namespace {

Error Refusal(int status, std::string_view reason) {
  return Fail("Proxy responded with non 200 code: ", status, " ", reason);
}

Task<Result<std::string>> NegotiatedProtocol(net::Connection& conn) {
  secure::Connection* security = OuterSecurity(conn);
  if (!security) co_return "";
  CO_TRY(co_await security->Handshake());
  co_return security->State().NegotiatedProtocol;
}

Task<Result<net::ConnectionPtr>> ConnectHttp1(net::ConnectionPtr conn, const TunnelRequest& request) {
  duvu::http::RequestHead head{"CONNECT", request.Target, {{"Host", request.Target}}};
  for (const auto& [key, value] : request.Header) {
    if (key != "Host") head.header.Add(key, value);
  }
  head.header.Set("Proxy-Connection", "Keep-Alive");
  CO_TRY(co_await conn->Write(AsBytes(head.String())));

  buf::BufferedReader in(*conn);
  const auto response = CO_TRY(NoEOF(co_await duvu::http::ReadResponseHead(in)));
  if (response.status != 200) co_return Refusal(response.status, response.reason);
  if (!request.FirstPayload.empty()) CO_TRY(co_await conn->Write(request.FirstPayload));
  co_return net::WithReadAhead(std::move(conn), std::move(in.Held()));
}

Task<Result<net::ConnectionPtr>> ConnectHttp2(http2::Client client, const TunnelRequest& request) {
  http2::StreamPtr stream =
      CO_TRY(client.Open({.method = "CONNECT", .authority = request.Target, .header = request.Header}));
  // On the side, since a proxy that refuses need not take the payload.
  Result<> written;
  TaskGroup writer;
  writer.Spawn([&]() -> Task<> { written = co_await stream->Write(request.FirstPayload); });

  const auto response = co_await stream->Response();
  if (!response || response->status != 200) {
    stream->Interrupt();
    co_return response ? Refusal(response->status, duvu::http::StatusText(response->status))
                       : response.error();
  }
  CO_TRY(co_await writer.Join());
  CO_TRY(written);
  co_return stream;
}

}  // namespace

Task<Result<net::ConnectionPtr>> TunnelOpener::Open(const Context& ctx, Dialer& dialer,
                                                    const net::Destination& server,
                                                    const TunnelRequest& request) {
  if (connections_.contains(server)) {
    const http2::Client kept = connections_.at(server);
    if (kept.TakesRequests() && !kept.Full()) co_return co_await ConnectHttp2(kept, request);
  }
  net::ConnectionPtr conn = CO_TRY(co_await dialer.Dial(ctx, server));
  const std::string protocol = CO_TRY(co_await NegotiatedProtocol(*conn));
  if (protocol.empty() || protocol == "http/1.1") co_return co_await ConnectHttp1(std::move(conn), request);
  if (protocol != http2::kAlpn)
    co_return Fail("negotiated unsupported application layer protocol: ", protocol);

  const http2::Client client(std::move(conn));
  connections_.insert_or_assign(server, client);
  co_return co_await ConnectHttp2(client, request);
}

void TunnelOpener::Close() {
  for (const auto& [server, client] : std::exchange(connections_, {})) client.Close();
}

}  // namespace duvu::proxy::http
