// The service's servers: nodes, the groups that they form, and what is measured about a group.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ostrel_sdk/models/record.h"
#include "ostrel_sdk/models/timestamp.h"

namespace ostrel {

struct ProxyServerNode {
  std::string id;
  std::string serverAddress;
  std::string pingUrl;
  int64_t pingOffset = 0;  // milliseconds added to every ping; may be negative
  std::string measureUrl;
  std::string config;                      // a core configuration with placeholders
  std::chrono::nanoseconds pingTimeout{};  // set by connection-policy scripts only; not part of the JSON form

  OSTREL_RECORD(ProxyServerNode, (), id, serverAddress, pingUrl, pingOffset, measureUrl, config)
};

struct ProxyServerGroup {
  std::string id;
  std::string name;
  std::vector<ProxyServerNode> nodes;
  int64_t loadValue = 0;
  std::string congestion;

  OSTREL_RECORD(ProxyServerGroup, (), id, name, nodes, loadValue, congestion)
};

struct ProxyGroupStat {
  std::string id;
  std::string name;
  Timestamp lastPingUpdateTime;
  std::vector<int64_t> pingValues;  // milliseconds, oldest first
  int64_t loadValue = 0;
  std::string congestion;

  OSTREL_RECORD(ProxyGroupStat, (), id, name, lastPingUpdateTime, pingValues, loadValue, congestion)
};

// By group id.
using ProxyGroupStats = std::map<std::string, ProxyGroupStat>;

}  // namespace ostrel
