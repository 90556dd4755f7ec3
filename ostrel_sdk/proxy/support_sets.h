// How the services report to whoever drives them. A support set outlives the services that it is given to.
// All calls but LogOutput come on the event loop, and none may wait.
#pragma once

#include <cstdint>
#include <string_view>

#include "ostrel_sdk/proxy/connect_records.h"
#include "ostrel_sdk/proxy/models/server_group.h"

namespace ostrel {

enum class NetworkStatus {
  kOnline = 0,
  kProxyOffline = 1,  // the proxy carries nothing, although the network answers
  kOffline = 2,
};

class ProxyServiceSupportSet {
 public:
  virtual ~ProxyServiceSupportSet() = default;
  // Is offered every outgoing TCP socket of the core before it connects. The answer is not used.
  virtual bool FdConnProtect(int64_t handle) = 0;
  // Comes on the core's logging thread.
  virtual void LogOutput(std::string_view line) = 0;
  virtual void NetworkStatusChanged(NetworkStatus status) = 0;
};

class ProxyConnectorSupportSet : public ProxyServiceSupportSet {
 public:
  // Once for every attempt that was not stopped.
  virtual void ConnectFinished(const ProxyConnectorResult& result) = 0;
};

class ProxyGroupStatMonitorSupportSet {
 public:
  virtual ~ProxyGroupStatMonitorSupportSet() = default;
  virtual void GroupStatChanged(const ProxyGroupStats& stats) = 0;
};

}  // namespace ostrel
