#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "tests/ostrel_sdk/proxy/scripts/interpreter/run_script.h"

namespace ostrel::scripts {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

std::string Repeat(std::string_view text, int count) {
  std::string all;
  while (count-- > 0) all += text;
  return all;
}

TEST(Script, OrdersAndChangesNodesWithEitherSpellingOfItsTypes) {
  for (const char* rest : {"count int64, stop chan struct{}", "count int, stop <-chan struct{}"}) {
    std::string log;
    const std::string source = fmt::format(R"(package scripts
        import ("io/ioutil"; "time"; m "ostrel_sdk/proxy/models")
        var _ = []any{{m.ApiQueryGroupCongestionResp{{}}.Data.Groups, m.ApiRouterGetNodesResp{{}}.Success,
          m.ProxyGroupStat{{}}, m.ProxyServerGroup{{}}, ioutil.Discard}}
        func GetProxyServerNodes(nodes []*m.ProxyServerNode, {}) []*m.ProxyServerNode {{
          n := nodes[count]
          println(n.Id, n.ServerAddress, n.PingUrl, n.PingOffset, n.MeasureUrl, n.Config, n.PingTimeout)
          n.PingTimeout = 1500 * time.Millisecond
          return append(nodes[count:], nodes[0])
        }})",
                                           rest);
    auto script = Script::Load(source, std::make_unique<RecordingHost>(log), {});
    ASSERT_TRUE(script) << script.error().String();
    ProxyServerNode last{"c", "host", "ping", -5, "measure", "{}"};
    const auto nodes = std::move(*script).GetProxyServerNodes({{.id = "a"}, {.id = "b"}, last}, 2, {});
    EXPECT_EQ(log, "c host ping -5 measure {} 0s");
    ASSERT_TRUE(nodes && nodes->size() == 2);
    const ProxyServerNode& first = nodes->front();
    EXPECT_EQ(
        std::tie(first.id, first.serverAddress, first.pingUrl, first.pingOffset, first.measureUrl,
                 first.config),
        std::tie(last.id, last.serverAddress, last.pingUrl, last.pingOffset, last.measureUrl, last.config));
    EXPECT_EQ(first.pingTimeout, 1500ms);
    EXPECT_EQ(nodes->back().id, "a");
  }
}

TEST(Script, FaultsInTheTextNameTheirPlace) {
  ExpectOutputs({
      {"x := )", "!2:6: expected an expression, found ')'"},
      {"x := \"open", "!2:6: string literal not terminated"},
      {"goto end", "!2:1: scripts cannot use goto"},
      {"", "!4:7: scripts cannot use type parameters", "func f[T any]() {}"},
      {"if false { missing() }", "!2:12: undefined: missing"},
      {"http.ListenAndServe()", "!2:6: undefined: http.ListenAndServe"},
      {"print(nodes[0].Speed)", "!2:16: *models.ProxyServerNode has no field or method Speed"},
      {"print(time.Now().ticks)", "!2:18: time.Time has no field or method ticks"},
      {"print(count + len(nodes))", "!2:13: mismatched types int64 and int"},
      {"var b byte = 256", "!2:5: cannot use this untyped int constant as uint8"},
      {"var e error = count", "!2:5: int64 does not implement error (missing method Error)"},
      {"a, b := 1", "!2:6: expected 2 values, found 1"},
      {"print(fmt.Println() + 1)", "!2:18: multiple values (int, error) in place of one"},
      {"", "!4:6: missing return", "func f(b bool) int { for { if b { break } } }"},
      {"type T struct{ t T }; var t T", "!2:27: invalid recursive type scripts.T"},
  });
  EXPECT_EQ(RunScript("package main\nfunc GetProxyServerNodes() {}"),
            "!1:9: undefined: scripts.GetProxyServerNodes");
  EXPECT_EQ(RunScript("package scripts"), "!1:9: undefined: scripts.GetProxyServerNodes");
  EXPECT_THAT(RunScript("package scripts\nfunc GetProxyServerNodes() {}"),
              HasSubstr("!2:6: GetProxyServerNodes must be"));
}

TEST(Script, HasNoAccessToFilesEnvironmentOrProcesses) {
  for (const char* path : {"os/exec", "os/signal", "syscall", "unsafe", "internal/native"}) {
    EXPECT_EQ(RunScript(fmt::format("package scripts\nimport \"{}\"", path)),
              fmt::format("!2:8: package \"{}\" is not available to scripts", path));
  }
  // os has its errors and constants only, and paths are text.
  for (const char* use :
       {"os.ReadFile(\"x\")", "os.Getenv(\"HOME\")", "os.Exit(1)", "filepath.Walk(\"/\", nil)"}) {
    EXPECT_EQ(
        RunScript(fmt::format("package scripts\nimport (\"os\"; \"path/filepath\")\nfunc f() {{ {} }}", use)),
        fmt::format("!3:{}: undefined: {}", 12 + std::string_view(use).find('.') + 1,
                    std::string_view(use).substr(0, std::string_view(use).find('('))));
  }
  EXPECT_EQ(RunScript(ScriptWith("", "func Now() int64")), "!4:6: missing function body");
}

TEST(Script, AFailureEndsTheScriptAndNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"return nil", "it returned no node"},
      {"nodes[1] = nil", "it returned a nil node"},
      {"<-stop", "deadlock"},
      {"var f func(); f = func() { f() }; f()", "stack overflow"},
      {"s := \"x\"; for { s += s }", "out of memory"},
      {"var l [][]int; for { l = append(l, make([]int, 100)) }", "out of memory"},
      {"type L struct{ next *L }; var l *L; for { l = &L{l} }", "out of memory"},
      {"c := make(chan int, 1<<40); for { c <- 1 }", "out of memory"},
      {"_ = make([][1000]int, 1<<62)", "out of memory"},
      {"var f func([9999]int); f = func(a [9999]int) { f(a) }; f([9999]int{})", "out of memory"},
      {"nodes[0].Config = strings.Repeat(\"x\", 1e5); for range 1000 { nodes = append(nodes, nodes[0]) }",
       "out of memory"},
      {"for { go func() { select {} }() }", "the script failed"},
      {"var v any; for range 200 { v = [2]any{v, v} }; print(v == v)", "too large to compare"},
      {"l := []any{nil}; l[0] = l; print(l)", "the script failed"},
      {"x := " + Repeat("(", 5000), "nested too deeply"},
      {"x := 1" + Repeat("+1", 50000), "nested too deeply"},
      {"const s = \"xx\"" + Repeat("; { const s = s + s", 60) + Repeat("}", 60), "too complex"},
      {"var a [99999][99999]int", "too large"},
      {Repeat(" ", 300'000), "too long"},
  };
  for (const auto& [body, error] : cases) {
    EXPECT_THAT(RunScript(ScriptWith(body), {}, {.memory_bytes = 4 << 20}), HasSubstr(error))
        << body.substr(0, 80);
  }
}

TEST(Script, GarbageIsCollectedAndLiveValuesAreKept) {
  const std::string body = R"(
      type Ring struct{ self *Ring; data [100]int }
      kept, queue := map[int]string{}, make(chan string, 1)
      queue <- fmt.Sprint("queued", count)
      defer print(fmt.Sprint("deferred", count))
      for i := range 10000 { r := &Ring{}; r.self = r; kept[i%2] = string(rune('a' + i%26)) }
      println(kept, <-queue))";
  EXPECT_EQ(RunScript(ScriptWith(body), {}, {.memory_bytes = 2 << 20}), "map[0:o 1:p] queued7|deferred7");
}

// Outside input goes through the text packages in memory in step with its size, and in time too: a JSON
// string full of escapes, which took an object a piece, and texts that took the square of their size before.
TEST(Script, LargeTextsCostTheirSize) {
  const std::string body = R"(
      var s string; err := json.Unmarshal([]byte(`"`+strings.Repeat(`ab\n`, 1<<14)+`"`), &s); part := s[:3<<12]
      var b strings.Builder; for i := range part { b.WriteByte(part[i]) }; out, _ := json.Marshal(part)
      var lines bytes.Buffer; for range 1 << 8 { lines.WriteString(part[:63] + "\n") }; n := 0
      for _, err := lines.ReadString('\n'); err == nil; _, err = lines.ReadString('\n') { n++ }
      println(len(s), err, b.String() == part, len(out), len(strconv.Quote(part)), len(url.QueryEscape(part)),
        len(fmt.Sprintf("%x", part)), n))";
  EXPECT_EQ(RunScript(ScriptWith(body), {}, {.memory_bytes = 4 << 20}),
            "49152 <nil> true 16386 16386 20480 24576 5632");
}

// Stops the function 20 ms after its start; gives what it printed, then the ids of the nodes that it returned
// or "!" and the error, and how long it took from the stop to the end.
std::string RunStopped(std::string_view body, std::chrono::steady_clock::duration* after_stop = nullptr) {
  std::string log;
  auto script = Script::Load(ScriptWith(body), std::make_unique<RecordingHost>(log), {});
  if (!script) return "!" + script.error().String();
  std::stop_source stop;
  std::atomic<std::chrono::steady_clock::time_point> stopped_at;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stopped_at = std::chrono::steady_clock::now();
    stop.request_stop();
  });
  const auto nodes = std::move(*script).GetProxyServerNodes({{.id = "a"}, {.id = "b"}}, 0, stop.get_token());
  stopper.join();
  if (after_stop) *after_stop = std::chrono::steady_clock::now() - stopped_at.load();
  if (!nodes) return log + "!" + nodes.error().String();
  for (const ProxyServerNode& node : *nodes) log += " " + node.id;
  return log;
}

TEST(Script, TheStopSignalAbortsWhateverItDoes) {
  for (const char* body :
       {"for {}", "time.Sleep(time.Hour)", "http.Get(\"http://a/\")", "defer func() { for {} }(); panic(1)",
        "go time.Sleep(time.Hour); <-stop; for {}"}) {
    std::chrono::steady_clock::duration after_stop{};
    EXPECT_EQ(RunStopped(body, &after_stop), "!the script failed: stopped") << body;
    EXPECT_LT(after_stop, 1s) << body;
  }
}

// The stop closes `stop`, and a script that returns soon after gives its own result.
TEST(Script, TheStopSignalClosesStopAndTheScriptMayStillReturn) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"go time.Sleep(time.Hour); <-stop; return nodes[1:]", " b"},
      {"select { case <-stop: return nodes[1:]; case <-time.After(time.Hour): }", " b"},
      {"go func() { <-stop; print(\"seen\") }(); <-time.After(time.Hour); return nodes",
       "seen!the script failed: stopped"},
      {"go func() { <-stop; print(\"seen\") }(); go time.Sleep(time.Hour); <-stop; time.Sleep(1e6); return "
       "nodes[1:]",
       "seen b"},
  };
  for (const auto& [body, output] : cases) EXPECT_EQ(RunStopped(body), output) << body;
}

TEST(Script, LoadingIsBoundedInTime) {
  for (const char* slow : {"func init() { for {} }", "var _ = <-time.After(time.Hour)"}) {
    EXPECT_EQ(RunScript(ScriptWith("", slow), {}, {.load_time = 20ms}),
              "!the script failed to load: it takes too long");
  }
}

}  // namespace
}  // namespace ostrel::scripts
