/*
 * Drives the HTTP client against a local server and checks redirects, connection reuse, idle
 * closing and time limits. The path of a request tells the server how to answer, and the reply
 * repeats what the server received, so a test can read the outcome of a whole chain from one
 * string. Each dial goes through a counting function, which shows whether a connection was reused.
 */
#include "duvu/common/http/client.h"

#include "duvu/common/http/server.h"
#include "duvu/common/text/strings.h"
#include "tests/support/async_test.h"

namespace duvu::http {
namespace {

using testing::HasSubstr;

// Every host name leads to one server. "/STATUS/REST" redirects to REST; other paths describe their request.
struct HttpClient : testing::Test {
  HttpClient() { tasks.Spawn(Serve(*listener, Answer)); }

  static Task<Reply> Answer(const ServerRequest& request) {
    const std::string& path = request.url.path;
    if (path == "/slow") std::ignore = co_await Sleep(1h);
    // The connection is taken over and let go without a reply, so the client sees it end in the
    // middle of a request.
    if (path == "/drop") co_return Reply{.take_over = [](net::ConnectionPtr) -> Task<> { co_return; }};
    // "/307/308/x" gives status 307 and the location "/308/x", so each hop strips one status. For
    // "/x" the three characters don't parse and the request is described instead.
    if (const auto status = ParseInteger<int>(path.substr(1, 3))) {
      co_return Reply{{*status, {{"Location", path.substr(4)}}}};
    }
    const Header& header = request.head.header;
    co_return Reply::Text(200, Concat(request.head.method, " ", header.Get("Host"), path, " ", request.body,
                                      header.Get("Authorization")));
  }

  DialFunction Dial() {
    // The destination is ignored, but the client still keeps its connections apart by the origin
    // in the URL.
    return [this](net::Destination) {
      ++dials;
      return net::Connect(listener->LocalAddr());
    };
  }

  static Task<std::string> Post(Client& client, std::string url) {
    const auto reply = co_await client.Fetch(Must(Request::Post(url, "text/plain", "body")));
    co_return reply ? reply->body : reply.error().String();
  }

  int dials = 0;
  std::unique_ptr<net::Listener> listener = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  TaskGroup tasks;
};

CO_TEST_F(HttpClient, FollowsTenRedirects) {
  Client client({.dial = Dial()});
  // 307 and 308 keep the method and the body, while 302 and 303 below turn the POST into a GET
  // without one.
  EXPECT_EQ(co_await Post(client, "http://a/307/308/x"), "POST a/x body");
  EXPECT_EQ(co_await Post(client, "http://u:p@a:81/302/x"), "GET a:81/x Basic dTpw");
  // "//b/x" names a new host, so the credentials meant for a must not go along. In the case above
  // the host stays the same and they do.
  EXPECT_EQ(co_await Post(client, "http://u:p@a/303//b/x"), "GET b/x ");
  EXPECT_THAT(co_await Post(client, "http://a/301file:///etc/passwd"),
              HasSubstr("unsupported protocol scheme"));
  const std::string ten = Join(std::vector<std::string>(10, "/301"), "");
  EXPECT_EQ(co_await Post(client, "http://a" + ten + "/x"), "GET a/x ");
  // Ten redirects are followed; the eleventh is the one refused.
  EXPECT_THAT(co_await Post(client, "http://a" + ten + "/301/x"), HasSubstr("stopped after 10 redirects"));
}

CO_TEST_F(HttpClient, KeepsAConnectionPerOriginAndReplacesADeadOne) {
  Client client({.dial = Dial(), .keep_alive = true});
  for (const auto url : {"http://a/x", "http://a/y", "http://b/x", "http://b/drop", "http://b/x"}) {
    std::ignore = co_await Post(client, url);
  }
  // One dial for a, one for b, and one more for b after the drop. The dropped POST itself is not
  // sent again on a new connection, which would make a fourth.
  EXPECT_EQ(dials, 3);

  // Ends the server side while the client still holds idle connections. The next request must
  // notice that its connection is dead and dial anew.
  tasks.Abort();
  tasks.Spawn(Serve(*listener, Answer));
  EXPECT_EQ(co_await Post(client, "http://b/x"), "POST b/x body");
}

CO_TEST_F(HttpClient, ClosesAConnectionThatWasIdleTooLong) {
  Client client({.dial = Dial(), .keep_alive = true, .idle_limit = 90s});
  // The idle time counts from the last use: after 89 seconds the connection is used again, which
  // starts the count afresh, and 91 seconds then pass the limit.
  for (const auto pause : {0s, 89s, 91s}) {
    co_await test::AdvanceClock(pause);
    std::ignore = co_await Post(client, "http://a/x");
  }
  EXPECT_EQ(dials, 2);
}

// Answers one request on one connection and then waits for the client to close it.
Task<> AnswerOnceAndSeeTheEnd(net::Listener& listener, bool& closed) {
  const net::ConnectionPtr connection = CO_VALUE_OF(co_await listener.Accept());
  std::ignore = CO_VALUE_OF(co_await connection->ReadMultiBuffer());
  CO_ASSERT(co_await connection->Write(AsBytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")));
  // Reading fails once the client has closed its end, and only then is the flag set.
  while (co_await connection->ReadMultiBuffer()) {
  }
  closed = true;
}

CO_TEST_F(HttpClient, ClosesAnIdleConnectionInTimeOrWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "in time");
    const auto server = Must(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
    bool closed = false;
    // Declared after the flag and the listener, which its task holds by reference, so it is
    // destroyed before them.
    TaskGroup serving;
    serving.Spawn(AnswerOnceAndSeeTheEnd(*server, closed));
    Client client({.dial = [&](net::Destination) { return net::Connect(server->LocalAddr()); },
                   .keep_alive = true,
                   .idle_limit = 90s});
    EXPECT_EQ(CO_VALUE_OF(co_await client.Fetch(Must(Request::Get("http://a/")))).body, "ok");
    // One second short of the limit the connection must still be open. The rest of the test then
    // closes it by request or by letting that last second pass, with no further fetch to trigger
    // it.
    co_await test::AdvanceClock(89s);
    EXPECT_FALSE(closed);
    if (asked) {
      client.CloseIdle();
    } else {
      co_await test::AdvanceClock(1s);
    }
    EXPECT_TRUE(co_await test::Eventually([&] { return closed; }));
  }
}

CO_TEST_F(HttpClient, EndsAtATimeLimit) {
  Client client({.dial = Dial()});
  const auto reply = co_await WithTimeout(20ms, client.Fetch(Must(Request::Get("http://a/slow"))));
  EXPECT_TRUE(!reply && reply.error().Is(ErrDeadlineExceeded));
}

}  // namespace
}  // namespace duvu::http
