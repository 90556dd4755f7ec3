// Tells from the core's downlink counters whether traffic still flows, and probes when it seems not to.
// docs/engine.md draws the states.
#pragma once

#include <cstdint>
#include <string>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/models/http_response.h"
#include "ostrel_sdk/proxy/support_sets.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

// The running core, as the detector sees it.
class WatchedNetwork {
 public:
  virtual ~WatchedNetwork() = default;
  virtual int64_t DirectDownlink() const = 0;
  virtual int64_t ProxyDownlink() const = 0;
  virtual Task<Result<HttpResponse>> HttpGet(std::string url, int64_t timeout_seconds) = 0;
  virtual void SetNetworkStatus(NetworkStatus status) = 0;
};

// Begins at kOnline, sets each change of the status, and runs until it is cancelled.
Task<> CheckNetworkStatusRoutine(ProxyServiceNetworkStatusDetectConfig config, WatchedNetwork& network,
                                 const ServiceLog& log);

}  // namespace ostrel
