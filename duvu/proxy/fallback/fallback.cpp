#include "duvu/proxy/fallback/fallback.h"

#include "duvu/common/buf/header_writer.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/retry/retry.h"
#include "duvu/proxy/relay.h"
#include "duvu/proxy/security/security.h"
#include "duvu/transport/internet/proxyproto/header.h"

namespace duvu::proxy::fallback {
namespace {

Result<const Fallback*> Choose(const Context& ctx, const Table& table, net::Connection& conn,
                               const buf::MultiBuffer& first) {
  secure::ConnectionState negotiated;
  if (const secure::Connection* security = OuterSecurity(conn)) {
    negotiated = security->State();
    LogInfo(ctx, "realName = ", negotiated.ServerName);
    LogInfo(ctx, "realAlpn = ", negotiated.NegotiatedProtocol);
  }
  std::array<uint8_t, Table::kBytesExamined> start;
  const size_t size = first.Copy(start);
  return table.Find(negotiated.ServerName, negotiated.NegotiatedProtocol, ByteView(start).first(size), ctx);
}

Task<Result<net::ConnectionPtr>> Connect(const Fallback& fallback) {
  if (fallback.Type != "tcp" && fallback.Type != "unix") co_return Fail("unknown network ", fallback.Type);
  co_return co_await net::Connect(CO_TRY(net::ParseDestination(fallback.Type + ":" + fallback.Dest)));
}

Task<Result<>> Forward(const Fallback& fallback, net::Connection& client, buf::BufferedReader& in,
                       net::Connection& server, signal::ActivityTimer& timer) {
  if (fallback.Xver == 1 || fallback.Xver == 2) {
    const Bytes header = transport::internet::proxyproto::EncodeHeader(
        static_cast<int>(fallback.Xver), client.RemoteAddr(), client.LocalAddr());
    const Result<> sent = co_await buf::HeaderWriter(server, header).WriteMultiBuffer(std::move(in.Held()));
    if (!sent) co_return Fail("failed to set PROXY protocol v", fallback.Xver).Base(sent.error()).AtWarning();
  }
  co_return Wrap(co_await Pump(in, server, timer), "failed to fallback request payload");
}

Task<Result<>> Deliver(net::Connection& server, net::Connection& client, signal::ActivityTimer& timer) {
  CO_TRY(Wrap(co_await Pump(server, client, timer), "failed to deliver response payload"));
  // A pause before hanging up would tell a prober that something stands in front of the server. A client that
  // has already gone needs no telling.
  std::ignore = co_await client.CloseWrite();
  co_return {};
}

Task<Result<>> ChooseAndRelay(const Context& ctx, const Table& table, features::policy::Timeout timeouts,
                              net::Connection& conn, buf::BufferedReader& in) {
  const Fallback& fallback = *CO_TRY(Choose(ctx, table, conn, in.Held()));
  signal::ActivityTimer timer(timeouts.ConnectionIdle);
  const auto server = co_await timer.CancelAfterInactivity(
      retry::ExponentialBackoff(5, 100ms).On([&] { return Connect(fallback); }));
  if (!server) co_return Fail("failed to dial to ", fallback.Dest).Base(server.error()).AtWarning();
  co_return Wrap(co_await Relay(timer, timeouts, Forward(fallback, conn, in, **server, timer),
                                Deliver(**server, conn, timer)),
                 "fallback ends");
}

}  // namespace

Task<Result<>> Serve(const Context& ctx, const Table& table, features::policy::Timeout timeouts,
                     net::Connection& conn, buf::BufferedReader& in, Error cause, std::string path) {
  WriteToLog(Fail("fallback starts").Base(cause).WithPath(path), ctx);
  const Result<> served = co_await ChooseAndRelay(ctx, table, timeouts, conn, in);
  if (!served) co_return served.error().WithPath(path);
  co_return {};
}

}  // namespace duvu::proxy::fallback
