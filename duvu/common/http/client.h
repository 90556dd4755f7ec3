// An HTTP/1.1 client for http and https. It takes no proxy from the environment, checks certificates against
// the system's trust store, and has no time limit of its own: put WithTimeout around the whole exchange.
//
//   http::Client client;
//   const auto page = co_await WithTimeout(6s, client.Fetch(CO_TRY(http::Request::Get(url))));
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "duvu/common/async/clock.h"
#include "duvu/common/http/body.h"
#include "duvu/common/http/url.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::http {

inline constexpr size_t kMaxFetchSize = 32 * 1024 * 1024;

using DialFunction = std::function<Task<Result<net::ConnectionPtr>>(net::Destination)>;

struct Request {
  // Both fail unless the text is an http or https URL with a host.
  static Result<Request> Get(std::string_view url);
  static Result<Request> Post(std::string_view url, std::string content_type, std::string body);

  std::string method = "GET";
  Url url;
  Header header;  // Host and Content-Length are added
  std::string body;
  // Opens the connection that this request needs, if it needs one, in place of the client's dial: a client
  // that keeps its connections serves callers whose connections are made in their own context.
  DialFunction dial = {};
};

struct ClientOptions {
  // Opens the TCP connections; without one, the system does.
  DialFunction dial = {};
  // At most ten. Only 307 and 308 keep the method and the body.
  bool follow_redirects = true;
  // Keeps the connection of a response that was read to its end, for the next request to that origin.
  bool keep_alive = false;
  // A kept connection that has been idle for this long is closed: a server or a middlebox may have dropped it
  // silently, and an idle one should not hold the server's resources for ever.
  Duration idle_limit = Duration::max();
};

struct ClientConnection;

// A response whose body is still to be read. It may outlive its client.
class Response {
 public:
  Response(Response&&) noexcept;
  ~Response();

  buf::Reader& Body() { return body_; }
  Task<Result<std::string>> ReadAll(size_t limit = kMaxFetchSize) { return body_.ReadAll(limit); }

  ResponseHead head;

 private:
  friend class Client;
  struct IdleSlot;

  Response(ResponseHead head, Framing framing, std::unique_ptr<ClientConnection> connection,
           std::weak_ptr<IdleSlot> idle);

  std::unique_ptr<ClientConnection> connection_;
  BodyReader body_;
  std::weak_ptr<IdleSlot> idle_;
};

// A response that has been read whole.
struct Fetched {
  ResponseHead head;
  std::string body;
};

// Several tasks may use one client at once.
class Client {
 public:
  explicit Client(ClientOptions options = {});

  // Ends when the head of the last response has come. Any status is a success.
  Task<Result<Response>> Do(Request request);
  Task<Result<Fetched>> Fetch(Request request, size_t limit = kMaxFetchSize);

  // Closes the kept connection, if any; the next request opens another.
  void CloseIdle();

 private:
  Task<Result<Response>> RoundTrip(const Request& request);
  Task<Result<Response>> Exchange(std::unique_ptr<ClientConnection> connection, const Request& request);
  Task<Result<std::unique_ptr<ClientConnection>>> Open(const Request& request);

  ClientOptions options_;
  // None without keep_alive. Responses see it weakly, so the kept connection and its timer end with the
  // client.
  std::shared_ptr<Response::IdleSlot> idle_;
};

}  // namespace duvu::http
