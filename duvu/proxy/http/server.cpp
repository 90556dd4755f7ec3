#include "duvu/proxy/http/server.h"

#include "duvu/common/http/read_head.h"
#include "duvu/common/protocol/http/host.h"
#include "duvu/common/text/strings.h"
#include "duvu/core/instance.h"
#include "duvu/proxy/http/credentials.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/steps.h"

namespace duvu::proxy::http {
namespace {

constexpr std::string_view kAuthenticationRequired =
    "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n\r\n";
constexpr std::string_view kEstablished = "HTTP/1.1 200 Connection established\r\n\r\n";

Task<Result<Request>> ReadRequest(buf::BufferedReader& in) {
  Request request;
  request.Head = CO_TRY(co_await duvu::http::ReadRequestHead(in));
  request.Url = CO_TRY(duvu::http::Url::ParseRequestTarget(request.Head.target));
  request.Framing = CO_TRY(duvu::http::Framing::Of(request.Head));
  // The target outranks the Host field (RFC 9112, 3.2.2).
  request.Host = request.Url.host.empty() ? request.Head.header.Get("Host") : request.Url.Authority();
  co_return request;
}

Error ReadFailure(const Error& cause) {
  const Error error = Fail("failed to read http request").Base(cause);
  return cause.Is(ErrEOF) || cause.Is(ErrDeadlineExceeded) ? error : error.AtWarning();
}

Result<net::Destination> TargetOf(const Request& request) {
  const Result<net::Destination> target =
      request.Host.empty()
          ? Fail("no host")
          : protocol::http::ParseHost(request.Host, request.Url.scheme == "https" ? 443 : 80);
  if (!target) return Fail("malformed proxy host: ", request.Host).Base(target.error()).AtWarning();
  return target;
}

Task<Result<Next>> ThenClose(Task<Result<>> last_step) {
  CO_TRY(co_await last_step);
  co_return Next::kClose;
}

}  // namespace

Result<std::shared_ptr<Server>> Server::New(const Context& ctx, const ServerConfig& config) {
  auto server = std::make_shared<Server>();
  server->config_ = config;
  server->policies_ = core::MustFromContext(ctx).GetFeature<features::policy::Manager>();
  return server;
}

features::policy::Session Server::Policy() const {
  return PolicyWithTimeout(*policies_, config_.user_level(), config_.timeout());
}

bool Server::Authenticate(const Context& ctx, const duvu::http::Header& header) const {
  if (config_.accounts().empty()) return true;
  const auto login = ParseBasicAuth(header.Get("Proxy-Authorization"));
  if (!login || !HasAccount(config_, login->Username, login->Password)) return false;
  ctx.Inbound->User = AnonymousUser(config_.user_level(), login->Username);
  return true;
}

Task<Result<>> Server::Process(Context ctx, net::Network, net::Connection& conn, Dispatcher& dispatcher) {
  ctx.Inbound->Name = "http";
  ctx.Inbound->User = AnonymousUser(config_.user_level());
  buf::BufferedReader in(conn);
  for (Next next = Next::kKeepAlive; next == Next::kKeepAlive;) {
    next = CO_TRY(co_await ServeRequest(session::WithOwnRecords(ctx), in, conn, dispatcher));
  }
  co_return {};
}

Task<Result<Next>> Server::ServeRequest(Context ctx, buf::BufferedReader& in, net::Connection& conn,
                                        Dispatcher& dispatcher) const {
  const features::policy::Timeout timeouts = Policy().Timeouts;
  auto request = co_await WithTimeout(timeouts.Handshake, ReadRequest(in));
  if (!request) co_return ReadFailure(request.error());
  if (!Authenticate(ctx, request->Head.header)) {
    co_return co_await ThenClose(conn.Write(AsBytes(kAuthenticationRequired)));
  }
  const std::string url = request->Url.String();
  LogInfo(ctx, "request to Method [", request->Head.method, "] Host [", request->Host, "] with URL [", url,
          "]");

  const bool tunnel = EqualFold(request->Head.method, "CONNECT");
  if (!tunnel && request->Url.scheme.empty() && !config_.allow_transparent()) {
    co_return co_await ThenClose(WriteRefusal(conn, 400));
  }
  const net::Destination target = CO_TRY(TargetOf(*request));
  ctx.Access =
      std::make_shared<log::AccessMessage>(log::AccessMessage{.From = conn.RemoteAddr().String(), .To = url});
  if (tunnel) co_return co_await ThenClose(HandleConnect(ctx, target, in, conn, dispatcher));

  const bool wished = EqualFold(request->Head.header.Get("Proxy-Connection"), "keep-alive");
  const Next next = CO_TRY(co_await HandlePlainHTTP(ctx, std::move(*request), target, {in, conn}, dispatcher,
                                                    timeouts.ConnectionIdle));
  co_return wished ? next : Next::kClose;
}

Task<Result<>> Server::HandleConnect(Context& ctx, const net::Destination& target, buf::BufferedReader& in,
                                     net::Connection& conn, Dispatcher& dispatcher) const {
  CO_TRY(Wrap(co_await conn.Write(AsBytes(kEstablished)), "failed to write back OK response"));
  const features::policy::Session policy = Policy();
  ctx.BufferPolicy = policy.Buffer.PerConnection;
  const transport::Link link = CO_TRY(dispatcher.Dispatch(ctx, target));

  signal::ActivityTimer timer(policy.Timeouts.ConnectionIdle);
  const Result<> relayed = co_await Relay(timer, policy.Timeouts, PumpAndClose(in, *link.Writer, timer),
                                          Pump(*link.Reader, conn, timer));
  if (!relayed) link.Interrupt();
  co_return Wrap(relayed, "connection ends");
}

}  // namespace duvu::proxy::http
