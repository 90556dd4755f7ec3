// Turns the services' reports into events, and sends them to the WebSocket clients. A service never waits for
// a client: one that has fallen too far behind loses events.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "duvu/common/async/channel.h"
#include "duvu/common/websocket/socket.h"
#include "ostrel_sdk/proxy/support_sets.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

class EventHub final : public ProxyConnectorSupportSet, public ProxyGroupStatMonitorSupportSet {
 public:
  explicit EventHub(const ServiceLog& log) : log_(log) {}

  // Serves one client until its connection fails.
  Task<> OnWsConnIncoming(net::ConnectionPtr connection);
  size_t ClientCount() const { return queues_.size(); }

  void ConnectFinished(const ProxyConnectorResult& result) override;
  void NetworkStatusChanged(NetworkStatus status) override;
  void GroupStatChanged(const ProxyGroupStats& stats) override;
  bool FdConnProtect(int64_t) override { return true; }
  void LogOutput(std::string_view) override {}

 private:
  using Queue = Channel<std::shared_ptr<const std::string>>;

  void DispatchMsg2WsConns(std::string_view type, boost::json::value data);
  Task<> WriteEvents(Queue& queue, websocket::Socket& socket, std::string address);

  const ServiceLog& log_;
  std::list<Queue> queues_;  // one for each client
};

}  // namespace ostrel
