#include "duvu/common/http/client.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/encoding/base64.h"
#include "duvu/common/http/read_head.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/secure/client.h"

namespace duvu::http {

struct ClientConnection {
  std::string origin;
  net::ConnectionPtr stream;
  buf::BufferedReader in{*stream};
};

// The one connection kept for the next request, until it has been idle for the limit.
struct Response::IdleSlot {
  explicit IdleSlot(Duration limit) : limit(limit) {}

  void Park(std::unique_ptr<ClientConnection> kept) {
    connection = std::move(kept);
    if (limit != Duration::max()) expiry.Start(limit);
  }

  std::unique_ptr<ClientConnection> Take() {
    expiry.Stop();
    return std::exchange(connection, nullptr);
  }

  const Duration limit;
  std::unique_ptr<ClientConnection> connection;
  Timer expiry{[this] { connection.reset(); }};
};

namespace {

constexpr int kMaxRedirects = 10;

std::string Origin(const Url& url) { return url.scheme + "://" + url.HostPort(); }

Result<Url> Fetchable(Url url) {
  if (url.scheme != "http" && url.scheme != "https")
    return Fail("unsupported protocol scheme \"", url.scheme, "\"");
  if (url.host.empty()) return Fail("no host in request URL");
  return url;
}

std::string RequestText(const Request& request, bool keep_alive) {
  RequestHead head{request.method, request.url.RequestTarget()};
  if (!request.header.Has("Host")) head.header.Add("Host", request.url.Authority());
  for (const auto& [key, value] : request.header) head.header.AddVerbatim(key, value);
  if (const std::string& user = request.url.user_info; !user.empty() && !head.header.Has("Authorization")) {
    const std::string credentials = Unescape(user.contains(':') ? user : user + ':');
    head.header.Add("Authorization", "Basic " + encoding::EncodeBase64(AsBytes(credentials)));
  }
  if (!request.body.empty() || request.method == "POST") {
    head.header.Set("Content-Length", std::to_string(request.body.size()));
  }
  if (!keep_alive) head.header.Set("Connection", "close");
  return head.String() + request.body;
}

bool IsRedirect(const ResponseHead& head) {
  const int status = head.status;
  return ((status >= 301 && status <= 303) || status == 307 || status == 308) && head.header.Has("Location");
}

Result<> FollowRedirect(const ResponseHead& redirect, Request& request) {
  Url target = TRY(Fetchable(TRY(request.url.Resolve(redirect.header.Get("Location")))));
  if (Origin(target) != Origin(request.url)) {
    for (const auto key : {"Host", "Authorization", "Cookie"}) request.header.Del(key);
  }
  request.url = std::move(target);
  if (redirect.status < 307 && request.method != "HEAD") {
    request.method = "GET";
    request.body.clear();
    request.header.Del("Content-Type");
  }
  return {};
}

}  // namespace

Result<Request> Request::Get(std::string_view url) {
  return Request{.url = TRY(Fetchable(TRY(Url::Parse(url))))};
}

Result<Request> Request::Post(std::string_view url, std::string content_type, std::string body) {
  Request request = TRY(Get(url));
  request.method = "POST";
  request.header.Set("Content-Type", std::move(content_type));
  request.body = std::move(body);
  return request;
}

Response::Response(ResponseHead head, Framing framing, std::unique_ptr<ClientConnection> connection,
                   std::weak_ptr<IdleSlot> idle)
    : head(std::move(head)),
      connection_(std::move(connection)),
      body_(connection_->in, framing),
      idle_(std::move(idle)) {}

Response::Response(Response&&) noexcept = default;

Response::~Response() {
  const auto idle = idle_.lock();
  if (idle && body_.Done() && connection_->in.BufferedBytes() == 0) {
    idle->Park(std::move(connection_));
  }
}

Client::Client(ClientOptions options) : options_(std::move(options)) {
  if (!options_.dial) options_.dial = [](net::Destination to) { return net::Connect(std::move(to)); };
  if (options_.keep_alive) idle_ = std::make_shared<Response::IdleSlot>(options_.idle_limit);
}

Task<Result<Response>> Client::Do(Request request) {
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    Response response =
        CO_TRY(Wrap(co_await RoundTrip(request), request.method, " \"", request.url, "\" failed"));
    if (!options_.follow_redirects || !IsRedirect(response.head)) co_return response;
    CO_TRY(Wrap(FollowRedirect(response.head, request), "bad redirect"));
  }
  co_return Fail("stopped after ", kMaxRedirects, " redirects");
}

Task<Result<Fetched>> Client::Fetch(Request request, size_t limit) {
  Response response = CO_TRY(co_await Do(std::move(request)));
  std::string body = CO_TRY(co_await response.ReadAll(limit));
  co_return Fetched{response.head, std::move(body)};
}

void Client::CloseIdle() {
  if (idle_) idle_->Take();
}

Task<Result<Response>> Client::RoundTrip(const Request& request) {
  if (idle_ && idle_->connection && idle_->connection->origin == Origin(request.url)) {
    // The server may have closed it meanwhile, which shows only now.
    if (auto response = co_await Exchange(idle_->Take(), request)) co_return response;
    CO_TRY(co_await CheckCancelled{});
  }
  auto connection = CO_TRY(co_await Open(request));
  co_return co_await Exchange(std::move(connection), request);
}

Task<Result<Response>> Client::Exchange(std::unique_ptr<ClientConnection> connection,
                                        const Request& request) {
  CO_TRY(co_await connection->stream->Write(AsBytes(RequestText(request, options_.keep_alive))));
  ResponseHead head = CO_TRY(co_await ReadResponseHead(connection->in));
  const Framing framing = CO_TRY(Framing::Of(head, request.method));
  const auto idle = head.KeepAlive() && head.status != 101 ? idle_ : nullptr;
  co_return Response(std::move(head), framing, std::move(connection), idle);
}

Task<Result<std::unique_ptr<ClientConnection>>> Client::Open(const Request& request) {
  const Url& url = request.url;
  const DialFunction& dial = request.dial ? request.dial : options_.dial;
  net::ConnectionPtr stream = CO_TRY(co_await dial(CO_TRY(net::ParseDestination("tcp:" + url.HostPort()))));
  if (url.IsSecure()) {
    static const Result<secure::Client> tls = secure::Client::New();
    if (!tls) co_return tls.error();
    stream = CO_TRY(co_await tls->Connect(std::move(stream), url.host, {"http/1.1"}));
  }
  co_return std::unique_ptr<ClientConnection>(new ClientConnection{Origin(url), std::move(stream)});
}

}  // namespace duvu::http
