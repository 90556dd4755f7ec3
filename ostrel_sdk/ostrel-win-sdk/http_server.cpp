#include "ostrel_sdk/ostrel-win-sdk/http_server.h"

#include "duvu/common/websocket/handshake.h"
#include "ostrel_sdk/ostrel-win-sdk/api_routes.h"

namespace ostrel {
namespace {

// A browser names the page that makes a request; the app names none. Without this, any web page could read
// the node's credentials from the events, or drop the tunnel.
bool IsLoopbackOrigin(std::string_view origin) {
  const auto url = http::Url::Parse(origin);
  if (!url) return false;
  const auto ip = net::ParseIP(url->host);
  return ip ? ip->IsLoopback() : EqualFold(url->host, "localhost");
}

// An empty host stands for all interfaces.
Task<Result<net::Destination>> ListenAddress(std::string text) {
  const auto [host, port_text] = CO_TRY(net::SplitHostPort(text));
  const net::Port port = CO_TRY(net::PortFromString(port_text));
  if (host.empty()) co_return net::TCPDestination(net::kAnyIP, port);
  const auto ip = net::ParseIP(host);
  const auto addresses = ip ? std::vector{*ip} : CO_TRY(co_await net::Resolve(std::string(host)));
  const auto found = std::ranges::find_if(addresses, &net::Address::IsIPv4);
  if (found == addresses.end()) co_return Fail("no IPv4 address for ", host);
  co_return net::TCPDestination(*found, port);
}

}  // namespace

HttpServer::HttpServer(std::string log_tag, Services& services)
    : log_(std::move(log_tag)), services_(services) {
  log_("Init()");
}

Task<Result<>> HttpServer::Listen(std::string address) {
  const auto listener = CO_TRY(net::Listen(CO_TRY(co_await ListenAddress(address))));
  // Only once the address is bound, so that the line never names a port where nothing listens.
  log_("Listen() listen at:{}", address);
  co_await WithStop(stop_.Token(), http::Serve(*listener, std::bind_front(&HttpServer::Handle, this)));
  co_return {};
}

Task<http::Reply> HttpServer::Handle(const http::ServerRequest& request) {
  if (!std::ranges::all_of(request.head.header.Values("Origin"), IsLoopbackOrigin)) {
    co_return Refusal(403, "forbidden origin").ToReply();
  }

  const std::string& method = request.head.method;
  const std::string& path = request.url.path;
  if (path == "/api/notify") co_return method == "GET" ? Notify(request) : http::Reply::Text(405);
  const ApiRoute route = FindApiRoute(path);
  if (!route && path != "/api/exit") co_return http::Reply::Text(404, Concat("Cannot ", method, " ", path));
  if (method != "POST") co_return http::Reply::Text(405);
  co_return route ? (co_await route({request, services_, events_})).ToReply() : Exit();
}

http::Reply HttpServer::Notify(const http::ServerRequest& request) {
  auto accepted = websocket::AcceptUpgrade(request.head);
  if (!accepted) return http::Reply::Text(426);
  return {.head = std::move(*accepted), .take_over = std::bind_front(&EventHub::OnWsConnIncoming, &events_)};
}

http::Reply HttpServer::Exit() {
  http::Reply reply = WindowsApiResponse{}.ToReply();
  reply.take_over = [this](net::ConnectionPtr) -> Task<> { co_return Stop(); };
  return reply;
}

}  // namespace ostrel
