// The replies of the router API and of the group load API.
#pragma once

#include <string>
#include <vector>

#include "ostrel_sdk/models/api_resp.h"
#include "ostrel_sdk/proxy/models/server_group.h"

namespace ostrel {

// The destinations that bypass the proxy, and those that must take it.
struct AddressLists {
  std::vector<std::string> directIps;
  std::vector<std::string> directDomains;
  std::vector<std::string> proxyIps;
  std::vector<std::string> proxyDomains;

  OSTREL_RECORD(AddressLists, (), directIps, directDomains, proxyIps, proxyDomains)
};

struct ApiRouterGetNodesResp : ApiResp {
  struct Data {
    AddressLists appConfig;
    std::vector<ProxyServerNode> nodes;

    OSTREL_RECORD(Data, (), appConfig, nodes)
  };
  Data data;

  OSTREL_RECORD(ApiRouterGetNodesResp, (ApiResp), data)
};

struct ApiQueryGroupCongestionResp : ApiResp {
  struct Data {
    std::vector<ProxyServerGroup> groups;

    OSTREL_RECORD(Data, (), groups)
  };
  Data data;

  OSTREL_RECORD(ApiQueryGroupCongestionResp, (ApiResp), data)
};

}  // namespace ostrel
