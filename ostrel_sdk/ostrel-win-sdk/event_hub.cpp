#include "ostrel_sdk/ostrel-win-sdk/event_hub.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/async/task_group.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {
namespace {

constexpr size_t kQueueLength = 20;

}  // namespace

Task<> EventHub::OnWsConnIncoming(net::ConnectionPtr connection) {
  websocket::Socket socket(std::move(connection), websocket::Role::kServer);
  const std::string address = socket.RemoteAddr().NetAddr();
  log_("onWsConnIncoming() create, raddr:{}", address);
  const auto queue = queues_.emplace(queues_.end(), kQueueLength);
  Defer forget([&] { queues_.erase(queue); });
  TaskGroup writer;
  writer.Spawn(WriteEvents(*queue, socket, address));

  auto discarded = co_await socket.ReadMultiBuffer();
  while (discarded) discarded = co_await socket.ReadMultiBuffer();
  log_("onWsConnIncoming() read failed, raddr:{} error:\"{}\"", address, discarded.error());
  co_await writer.Stop();
  log_("onWsConnIncoming() release, raddr:{}", address);
}

Task<> EventHub::WriteEvents(Queue& queue, websocket::Socket& socket, std::string address) {
  while (const auto event = co_await queue.Receive()) {
    if (const auto written = co_await socket.WriteText(**event); !written) {
      log_("onWsConnIncoming() write failed, raddr:{} error:\"{}\"", address, written.error());
      socket.Close();
      break;
    }
  }
}

void EventHub::DispatchMsg2WsConns(std::string_view type, json::value data) {
  const json::object event{{"data", std::move(data)}, {"time", Timestamp::Now().String()}, {"type", type}};
  const auto text = std::make_shared<const std::string>(WriteJson(event) + '\n');
  for (Queue& queue : queues_) queue.TrySend(text);
}

void EventHub::ConnectFinished(const ProxyConnectorResult& result) {
  DispatchMsg2WsConns("proxy_connector_connect_finished", ToJson(result));
}

void EventHub::NetworkStatusChanged(NetworkStatus status) {
  DispatchMsg2WsConns("proxy_network_status_changed",
                      json::object{{"networkStatus", std::to_underlying(status)}});
}

void EventHub::GroupStatChanged(const ProxyGroupStats& stats) {
  DispatchMsg2WsConns("proxy_group_stat_changed", ToJson(stats));
}

}  // namespace ostrel
