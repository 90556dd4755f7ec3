#include "duvu/app/dns/cached_server.h"
#include "duvu/app/dns/kinds.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/http/client.h"
#include "duvu/common/http2/pool.h"
#include "duvu/common/secure/client.h"
#include "duvu/transport/internet/system_dialer.h"

namespace duvu::app::dns {
namespace {

constexpr std::string_view kMessageType = "application/dns-message";
// No DNS message is longer.
constexpr size_t kMostBody = 65535;
constexpr auto kHandshakeTime = std::chrono::seconds(30);
// A pooled connection that has carried no query for this long is closed.
constexpr auto kIdleTime = std::chrono::seconds(90);

// HTTP/2 where the server agrees to it, else HTTP/1.1 on each connection.
class DoHNameServer final : public CachedServer {
 public:
  DoHNameServer(http::Url url, Dispatcher* dispatcher, ServerStrategy strategy, secure::Client tls)
      : CachedServer(Concat(dispatcher ? "DOH" : "DOHL", "//", url.Authority()), strategy),
        url_(std::move(url)),
        dispatcher_(dispatcher),
        tls_(std::move(tls)) {}

  ~DoHNameServer() override { Tasks().Abort(); }

  void Close() override {
    CachedServer::Close();
    pool_.Close();
    http1_client_.CloseIdle();
  }

 private:
  Task<> SendQuery(Context ctx, std::string fqdn, Bytes client_ip, IPOption option) override {
    LogInfo(ctx, Name(), " querying: ", fqdn);
    // Its own name has to come from somewhere else, or the query would wait for itself.
    if (Name() + "." == "DOH//" + fqdn) {
      LogError(ctx, Name(), " tries to resolve itself! Use IP or set \"hosts\" instead.");
      co_return;
    }
    SendExchanges(ctx, fqdn, client_ip, option, "https",
                  [this](Context ctx, const Request& request, buf::Buffer packed) {
                    return Exchange(std::move(ctx), request, std::move(packed));
                  });
  }

  Task<Result<net::ConnectionPtr>> DialTCP(Context ctx) {
    const net::Destination destination = HostDestination(url_, 443, net::Network::TCP);
    if (dispatcher_) co_return DispatchConnection(*dispatcher_, ctx, destination, url_.String());
    Result<net::ConnectionPtr> conn = co_await transport::internet::DialSystem(ctx, destination);
    log::Record(log::AccessMessage{.From = "DNS", .To = url_.String(), .Detour = "local"});
    co_return conn;
  }

  Task<Result<net::ConnectionPtr>> DialTLS(Context ctx) {
    net::ConnectionPtr tcp = CO_TRY(co_await DialTCP(ctx));
    auto tls = CO_TRY(
        co_await WithTimeout(kHandshakeTime, tls_.Connect(std::move(tcp), url_.host, {"h2", "http/1.1"})));
    http1_ = tls->State().NegotiatedProtocol != http2::kAlpn;
    co_return std::move(tls);
  }

  Task<Result<net::ConnectionPtr>> DialHTTP2(Context ctx) {
    net::ConnectionPtr conn = CO_TRY(co_await DialTLS(ctx));
    if (http1_) co_return Fail("the server speaks no HTTP/2");
    co_return conn;
  }

  Task<Result<std::string>> PostHTTP2(Context ctx, ByteView body) {
    http2::RequestHead head{.method = "POST", .authority = url_.Authority(), .path = url_.RequestTarget()};
    head.header.Add("accept", std::string(kMessageType));
    head.header.Add("content-type", std::string(kMessageType));
    const http2::Fetched fetched =
        CO_TRY(co_await pool_.Fetch(head, body, [this, ctx] { return DialHTTP2(ctx); }, kMostBody));
    if (fetched.head.status != 200) co_return Fail("DOH server returned code ", fetched.head.status);
    co_return fetched.body;
  }

  // The connection is made here, already secure, so the client is told to speak plain HTTP on it. It keeps
  // the connection for the next query.
  Task<Result<std::string>> PostHTTP1(Context ctx, ByteView body) {
    http::Url plain = url_;
    plain.scheme = "http";
    plain.port = url_.port.value_or(443);
    http::Request request =
        CO_TRY(http::Request::Post(plain.String(), std::string(kMessageType), std::string(AsText(body))));
    request.header.Set("Host", url_.Authority());
    request.header.Add("Accept", std::string(kMessageType));
    request.dial = [this, ctx](net::Destination) { return DialTLS(ctx); };
    const http::Fetched fetched = CO_TRY(co_await http1_client_.Fetch(std::move(request), kMostBody));
    if (fetched.head.status != 200) co_return Fail("DOH server returned code ", fetched.head.status);
    co_return fetched.body;
  }

  Task<Result<IPRecord>> Exchange(Context ctx, Request request, buf::Buffer packed) {
    const ByteView body = packed.Bytes();
    Result<std::string> reply = Fail("no exchange");
    if (!http1_) reply = co_await PostHTTP2(ctx, body);
    if (http1_) reply = co_await PostHTTP1(ctx, body);
    if (!reply) co_return Fail("failed to retrieve response for ", request.Domain).Base(reply.error());
    co_return Wrap(ParseResponse(AsBytes(*reply), request), "failed to handle DOH response for ",
                   request.Domain);
  }

  http::Url url_;
  Dispatcher* dispatcher_;
  secure::Client tls_;
  bool http1_ = false;
  http2::Pool pool_{{.close_unused_after = kIdleTime}};
  http::Client http1_client_{{.keep_alive = true, .idle_limit = kIdleTime}};
};

}  // namespace

Result<std::unique_ptr<Server>> NewDoHNameServer(const http::Url& url, Dispatcher* dispatcher,
                                                 ServerStrategy strategy) {
  http::Url https = url;
  https.scheme = "https";
  LogInfo("DNS: created ", dispatcher ? "Remote" : "Local", " DOH client for ", https.String());
  secure::Client tls = TRY(secure::Client::New());
  return std::make_unique<DoHNameServer>(std::move(https), dispatcher, strategy, std::move(tls));
}

}  // namespace duvu::app::dns
