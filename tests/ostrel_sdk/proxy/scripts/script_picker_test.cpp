// Scripts with their real host: loaded through the picker, and talking to a server on the loop.
#include "duvu/common/async/off_loop.h"
#include "duvu/common/http/server.h"
#include "ostrel_sdk/proxy/scripts/node_picker.h"
#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"
#include "tests/support/async_test.h"

namespace ostrel {
namespace {

using Nodes = std::vector<ProxyServerNode>;

class ScriptPicker : public testing::Test {
 protected:
  ScriptPicker() {
    tasks_.Spawn(
        http::Serve(*listener_, [this](const http::ServerRequest& request) { return Handle(request); }));
  }

  // "/gather" answers only once three requests have come, and "/silent" never does.
  Task<http::Reply> Handle(const http::ServerRequest& request) {
    const std::string& path = request.url.path;
    http::Reply reply =
        http::Reply::Text(200, Concat(request.head.method, request.head.header.Get("X-Tag"), request.body));
    ++requests_;
    if (path == "/gather") EXPECT_TRUE(co_await test::Eventually([&] { return requests_ >= 3; }));
    if (path == "/silent") std::ignore = co_await Sleep(1h);
    if (path == "/big") reply.body.assign(100'000, 'x');
    if (path == "/moved") {
      reply.head.status = 302;
      reply.head.reason = "Found";
      reply.head.header.Set("Location", "echo");
    }
    co_return reply;
  }

  ProxyServerNode Node(const std::string& id, const std::string& path) const {
    const std::string address = listener_->LocalAddr().NetAddr();
    return {.id = id, .serverAddress = address, .pingUrl = "http://" + address + path};
  }

  static Task<Result<Nodes>> Pick(std::string body, Nodes nodes, std::stop_token stop = {}) {
    return OffLoop([=]() -> Result<Nodes> {
      return TRY(MakeNodePicker(scripts::ScriptWith(body), stop))(nodes, 0, stop);
    });
  }

  std::unique_ptr<net::Listener> listener_ =
      Must(net::Listen(Must(net::ParseDestination("tcp:127.0.0.1:0"))));
  int requests_ = 0;
  TaskGroup tasks_;
};

CO_TEST_F(ScriptPicker, PingsOverlapAndOrderTheNodes) {
  const std::string body = R"(
      client := &http.Client{Timeout: 3 * time.Second}
      var pings sync.WaitGroup
      for _, node := range nodes {
        pings.Add(1)
        go func() {
          defer pings.Done()
          start := time.Now()
          response, err := client.Get(node.PingUrl)
          node.PingTimeout = time.Since(start) + time.Duration(node.PingOffset)*time.Millisecond
          if err != nil {
            node.PingTimeout = time.Hour
            return
          }
          response.Body.Close()
        }()
      }
      pings.Wait()
      sort.Slice(nodes, func(i, j int) bool { return nodes[i].PingTimeout < nodes[j].PingTimeout }))";
  Nodes offered{Node("far", "/gather"), Node("dead", "/silent"), Node("near", "/gather")};
  offered[0].pingOffset = 10'000;
  const Nodes nodes = CO_VALUE_OF(co_await Pick(body, offered));
  CO_ASSERT(nodes.size() == 3);
  EXPECT_EQ(Concat(nodes[0].id, " ", nodes[1].id, " ", nodes[2].id), "near far dead");
  EXPECT_GT(nodes[0].pingTimeout, 0s);
  EXPECT_LT(nodes[1].pingTimeout, 1h);
  EXPECT_EQ(nodes[2].pingTimeout, 1h);
}

CO_TEST_F(ScriptPicker, SpeaksHttpAndTcp) {
  const std::string body = R"(
      node := nodes[0]
      note := func(values ...any) { node.Config += fmt.Sprintln(values...) }
      show := func(response *http.Response, err error) {
        if err != nil { note(strings.Contains(err.Error(), "unsupported protocol scheme")); return }
        defer response.Body.Close()
        text, err := io.ReadAll(response.Body)
        note(response.Status, response.Header.Get("location"), response.ContentLength == int64(len(text)),
          string(text[:min(len(text), 12)]), err)
      }
      request, _ := http.NewRequest("PUT", node.PingUrl+"/echo", strings.NewReader(" body"))
      request.Header.Set("x-tag", "+tag")
      show(http.DefaultClient.Do(request))
      show(http.Get(node.PingUrl + "/big"))
      show(http.Post(node.PingUrl+"/moved", "text/plain", strings.NewReader("dropped")))
      stay := http.Client{CheckRedirect: func(*http.Request, []*http.Request) error { return http.ErrUseLastResponse }}
      show(stay.Get(node.PingUrl + "/moved"))
      show(http.Get("file:///etc/passwd"))
      dial := func(ctx context.Context, network, _ string) (net.Conn, error) {
        return (&net.Dialer{}).DialContext(ctx, network, node.ServerAddress)
      }
      show((&http.Client{Transport: &http.Transport{DialContext: dial}}).Get("http://node.invalid/echo"))

      conn, err := net.DialTimeout("tcp", node.ServerAddress, time.Minute)
      line := make([]byte, 12)
      conn.SetReadDeadline(time.Now().Add(time.Millisecond))
      _, err = conn.Read(line)
      note(err.(net.Error).Timeout())
      conn.SetDeadline(time.Time{})
      io.WriteString(conn, "GET / HTTP/1.1\r\nHost: a\r\n\r\n")
      io.ReadFull(conn, line)
      note(string(line), conn.Close())
      note(conn.Read(line)))";
  const Nodes nodes = CO_VALUE_OF(co_await Pick(body, {Node("a", "")}));
  EXPECT_EQ(nodes[0].config,
            "200 OK  true PUT+tag body <nil>\n"
            "200 OK  true xxxxxxxxxxxx <nil>\n"
            "200 OK  true GET <nil>\n"
            "302 Found echo true GET <nil>\n"
            "true\n"
            "200 OK  true GET <nil>\n"
            "true\n"
            "HTTP/1.1 200 <nil>\n"
            "0 read tcp: use of closed network connection\n");
}

CO_TEST_F(ScriptPicker, StoppingAbortsTheScriptAndClosesItsConnections) {
  const auto listener = CO_VALUE_OF(net::Listen(Must(net::ParseDestination("tcp:127.0.0.1:0"))));
  std::stop_source stop;
  TaskGroup peer;
  peer.Spawn([&]() -> Task<> {
    const net::ConnectionPtr connection = CO_VALUE_OF(co_await listener->Accept());
    stop.request_stop();
    EXPECT_FALSE(co_await connection->ReadMultiBuffer());
  });
  const auto nodes =
      co_await Pick(R"(conn, _ := net.Dial("tcp", nodes[0].ServerAddress); go io.ReadAll(conn); for {})",
                    {{.serverAddress = listener->LocalAddr().NetAddr()}}, stop.get_token());
  EXPECT_EQ(test::ErrorText(nodes), "the script failed: stopped");
  EXPECT_TRUE(co_await test::Eventually([&] { return peer.Empty(); }));
}

}  // namespace
}  // namespace ostrel
