// Keeps a latency history and the load of every server group, stores them, and reports each change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/async/channel.h"
#include "duvu/common/async/mutex.h"
#include "duvu/common/async/task_group.h"
#include "ostrel_sdk/proxy/support_sets.h"
#include "ostrel_sdk/utils/api_url_order.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

struct ProxyGroupStatMonitorStartOptions {
  std::vector<ApiUrl> apiUrls;
  std::vector<ProxyServerGroup> serverGroups;
  int64_t pingRoutines = 0;
  int64_t pingRefreshInterval = 0;  // seconds
  int64_t pingValuesMaxLength = 0;  // checked, but the history's length is fixed
  int64_t loadRefreshInterval = 0;  // seconds
  std::string loadApiPath;
  std::string storeFileDir;

  OSTREL_RECORD(ProxyGroupStatMonitorStartOptions, (), apiUrls, serverGroups, pingRoutines,
                pingRefreshInterval, pingValuesMaxLength, loadRefreshInterval, loadApiPath, storeFileDir)
};

class ProxyGroupStatMonitor {
 public:
  explicit ProxyGroupStatMonitor(std::string log_tag) : log_(std::move(log_tag)) {}

  // Restarts a running monitor, unless the options are the same.
  Task<Result<>> Start(ProxyGroupStatMonitorSupportSet& support_set,
                       ProxyGroupStatMonitorStartOptions options);
  Task<> Stop();
  bool IsRunning() const { return is_running_; }

 private:
  struct PingContext {
    ProxyServerGroup server_group;
    bool busy = false;  // queued, or with a worker
    TimePoint next_ping_time = TimePoint::min();
  };

  Task<> StopImpl();
  Task<> LoadStats();
  Task<> WorkRoutine();
  Task<> PublishStats();
  void QueueDueGroups();
  Task<> PingRoutine(int worker);
  Task<Result<>> DoServerGroupPing(PingContext& context, int worker);
  Task<> DoLoadRefresh();

  const ServiceLog log_;
  Mutex mutex_;
  bool is_running_ = false;
  ProxyGroupStatMonitorSupportSet* support_set_ = nullptr;
  ProxyGroupStatMonitorStartOptions options_;
  std::string store_directory_;  // the last one that was given
  ApiUrlOrder api_urls_;

  std::map<std::string, PingContext> ping_contexts_;
  std::optional<Channel<PingContext*>> ping_queue_;
  ProxyGroupStats stats_;
  bool stats_unpublished_ = false;
  TaskGroup tasks_;
};

}  // namespace ostrel
