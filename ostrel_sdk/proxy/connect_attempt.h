// One connect attempt: asks the router for nodes and tries them in turn until one carries traffic.
#pragma once

#include <string>
#include <vector>

#include "ostrel_sdk/proxy/proxy_service.h"
#include "ostrel_sdk/proxy/scripts/node_picker.h"

namespace ostrel {

class ConnectAttempt {
 public:
  ConnectAttempt(ProxyConnectorStartOptions options, NodePicker picker, ProxyService& proxy_service,
                 ProxyServiceSupportSet& support_set, const ServiceLog& log)
      : options_(std::move(options)),
        picker_(std::move(picker)),
        proxy_service_(proxy_service),
        support_set_(support_set),
        log_(log) {}

  // The result, without its start id and duration. A success leaves the proxy service running. Fails only
  // when it is cancelled.
  Task<Result<ProxyConnectorResult>> Run();

 private:
  Task<Result<>> ConnectThroughRouter();
  Task<Result<>> TryNodes(std::vector<ProxyServerNode> nodes, int64_t limit);
  Task<Result<ProxyConnectorNodeResult>> DoServerNodeConnect(const ProxyServerNode& node);
  Task<Result<>> StartAndMeasure(const ProxyServerNode& node, ProxyConnectorNodeResult& result);
  void SetError(std::string_view code, std::string_view sub_code, std::string message);

  ProxyConnectorStartOptions options_;  // its address lists grow by the router's
  NodePicker picker_;
  ProxyService& proxy_service_;
  ProxyServiceSupportSet& support_set_;
  const ServiceLog& log_;
  ProxyConnectorResult result_;
};

}  // namespace ostrel
