// Runs small programs as scripts, and gives what they printed.
#pragma once

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ostrel_sdk/proxy/scripts/interpreter/script.h"

namespace ostrel::scripts {

// Joins the log's lines with "|". It has no network: requests never get an answer.
class RecordingHost final : public Host {
 public:
  explicit RecordingHost(std::string& log) : log_(log) {}
  void Start(int64_t, Request, std::function<void(Reply)>) override {}
  void Cancel(int64_t) override {}
  void Log(std::string line) override { log_ += (log_.empty() ? "" : "|") + line; }

 private:
  std::string& log_;
};

// The body is line 2, and the declarations come after it.
inline std::string ScriptWith(std::string_view body, std::string_view declarations = {}) {
  return fmt::format(
      R"(package scripts; import ("bufio"; "bytes"; "compress/flate"; "compress/gzip"; "container/heap"; "container/list"; )"
      R"("container/ring"; "context"; "crypto/aes"; )"
      R"("crypto/cipher"; "crypto/hmac"; "crypto/md5"; crand "crypto/rand"; "crypto/sha1"; "crypto/sha256"; )"
      R"("crypto/sha512"; "encoding/base64"; "encoding/csv"; "encoding/hex"; "encoding/json"; "encoding/xml"; "errors"; "fmt"; )"
      R"("hash"; )"
      R"("hash/crc32"; "hash/fnv"; )"
      R"("io"; "log"; "math"; "math/rand"; "net"; "net/http"; "net/url"; "os"; "path"; "path/filepath"; "regexp"; )"
      R"("sort"; "strconv"; "strings"; )"
      R"("sync"; )"
      R"("sync/atomic"; "time"; "unicode"; "unicode/utf8"; "ostrel_sdk/proxy/models"); )"
      R"(type Nodes = []*models.ProxyServerNode; func GetProxyServerNodes(nodes Nodes, count int64, )"
      "stop chan struct{{}}) Nodes {{\n{}\nreturn nodes }}\n{}",
      body, declarations);
}

// What the script printed, followed by "!" and the error if there was one.
inline std::string RunScript(const std::string& source, const std::stop_token& stop = {},
                             const Limits& limits = {}) {
  std::string log;
  auto script = Script::Load(source, std::make_unique<RecordingHost>(log), stop, limits);
  if (!script) return log + "!" + script.error().String();
  const auto nodes = std::move(*script).GetProxyServerNodes({{.id = "a"}, {.id = "b"}}, 7, stop);
  return nodes ? log : log + "!" + nodes.error().String();
}

struct Example {
  std::string body;
  std::string output;
  std::string declarations;
};

inline void ExpectOutputs(std::initializer_list<Example> examples) {
  for (const Example& example : examples) {
    EXPECT_EQ(RunScript(ScriptWith(example.body, example.declarations)), example.output) << example.body;
  }
}

}  // namespace ostrel::scripts
