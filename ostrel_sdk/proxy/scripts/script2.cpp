#include "ostrel_sdk/proxy/scripts/script2.h"

#include <algorithm>
#include <random>

namespace ostrel {

std::vector<ProxyServerNode> GetProxyServerNodes2(std::vector<ProxyServerNode> nodes, int64_t count,
                                                  std::stop_token) {
  if (count > 0 && count < std::ssize(nodes)) nodes.resize(count);
  std::ranges::shuffle(nodes, std::mt19937{std::random_device{}()});
  return nodes;
}

}  // namespace ostrel
