// Runs one connect attempt at a time in the background and reports its result. docs/engine.md draws the
// states.
#pragma once

#include <optional>
#include <string>

#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "ostrel_sdk/proxy/connect_attempt.h"

namespace ostrel {

class ProxyConnector {
 public:
  ProxyConnector(std::string log_tag, ProxyService& proxy_service)
      : log_(std::move(log_tag)), proxy_service_(proxy_service) {}

  Task<Result<>> Start(std::string start_id, ProxyConnectorSupportSet& support_set,
                       ProxyConnectorStartOptions options);
  // Ends a running attempt, which then reports nothing, and the core that it started.
  Task<> Stop();
  // False again once the attempt is over, even though the core of a success runs on.
  bool IsRunning() const { return is_running_; }

 private:
  Task<> WorkRoutine(std::string start_id, ProxyConnectorSupportSet& support_set, ConnectAttempt attempt);

  const ServiceLog log_;
  ProxyService& proxy_service_;
  Mutex mutex_;
  bool is_running_ = false;
  std::optional<StopSource> loading_script_;  // lets Stop cut short a Start that holds the mutex
  TaskGroup tasks_;
};

}  // namespace ostrel
