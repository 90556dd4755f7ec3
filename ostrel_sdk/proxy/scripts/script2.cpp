/*
 * Cuts the list before it shuffles, so nodes past `count` are dropped and not mixed in.
 */
#include "ostrel_sdk/proxy/scripts/script2.h"

#include "duvu/common/dice/dice.h"

namespace ostrel {

std::vector<ProxyServerNode> GetProxyServerNodes2(std::vector<ProxyServerNode> nodes, int64_t count,
                                                  std::stop_token) {
  // With a `count` above the size, resize would add empty nodes.
  if (count > 0 && count < std::ssize(nodes)) nodes.resize(count);
  for (size_t left = nodes.size(); left > 1; --left)
    std::swap(nodes[left - 1], nodes[duvu::dice::Roll(left)]);
  return nodes;
}

}  // namespace ostrel
