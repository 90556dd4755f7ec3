/*
 * Chooses between the built-in picker and one that runs a loaded script.
 */
#include "ostrel_sdk/proxy/scripts/node_picker.h"

#include "duvu/common/bytespool/bytespool.h"
#include "ostrel_sdk/proxy/scripts/host/loop_host.h"
#include "ostrel_sdk/proxy/scripts/interpreter/script.h"
#include "ostrel_sdk/proxy/scripts/script2.h"

namespace ostrel {

Result<NodePicker> MakeNodePicker(const std::string& script_source, std::stop_token stop) {
  using scripts::Script;
  if (script_source.empty()) return GetProxyServerNodes2;
  // std::function needs a callable that can be copied, and a Script can only be moved. Copies of
  // the picker share one Script, so a call through one uses it up for all.
  auto script = std::make_shared<Script>(TRY(Script::Load(script_source, scripts::NewLoopHost(), stop)));
  return [script](std::vector<ProxyServerNode> nodes, int64_t count, std::stop_token stop) {
    auto ordered = std::move(*script).GetProxyServerNodes(nodes, count, stop);
    // By now the call has destroyed the script's State.
    duvu::bytespool::ReleaseFreeHeap();
    return ordered;
  };
}

}  // namespace ostrel
