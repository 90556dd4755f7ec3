// A loaded connection-policy script; docs/scripts.md says what it may contain. Both calls block, and return
// soon after `stop` is requested. A script is used by one thread at a time, and takes all that it made along
// when it is destroyed.
#pragma once

#include <chrono>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

#include "duvu/common/errors/errors.h"
#include "ostrel_sdk/proxy/models/server_group.h"
#include "ostrel_sdk/proxy/scripts/evaluator/host.h"

namespace ostrel::scripts {

struct Limits {
  size_t memory_bytes = 64 << 20;
  // For the initialisers of the script's package.
  std::chrono::milliseconds load_time = std::chrono::seconds(5);
};

class Script {
 public:
  // A fault in the text reads "line:column: what".
  static duvu::Result<Script> Load(std::string_view source, std::unique_ptr<Host> host,
                                   const std::stop_token& stop, const Limits& limits = {});
  Script(Script&&) noexcept;
  ~Script();

  // Runs the script's function, which uses the script up. It gives at least one node.
  duvu::Result<std::vector<ProxyServerNode>> GetProxyServerNodes(const std::vector<ProxyServerNode>& nodes,
                                                                 int64_t count,
                                                                 const std::stop_token& stop) &&;

 private:
  struct State;
  explicit Script(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace ostrel::scripts
