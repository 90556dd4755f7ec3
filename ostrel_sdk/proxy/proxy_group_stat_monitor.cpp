#include "ostrel_sdk/proxy/proxy_group_stat_monitor.h"

#include "duvu/common/async/cancel.h"
#include "ostrel_sdk/proxy/group_probes.h"
#include "ostrel_sdk/proxy/masking.h"
#include "ostrel_sdk/utils/store_file.h"
#include "ostrel_sdk/utils/timing.h"

namespace ostrel {
namespace {

constexpr int64_t kMaxPingRoutines = 20;
constexpr int64_t kHistoryLength = 20;
constexpr auto kHistoryLifetime = 48h;
constexpr Duration kCycle = 2s;
constexpr Duration kPauseBetweenAddresses = 500ms;
constexpr std::string_view kStatsFile = "ostrel_group_stats.dat";

bool IsValid(const ProxyGroupStatMonitorStartOptions& options) {
  return !options.apiUrls.empty() && options.pingRoutines >= 1 && options.pingRoutines <= kMaxPingRoutines &&
         options.pingRefreshInterval > 0 && options.pingValuesMaxLength != 0 &&
         options.pingValuesMaxLength <= kHistoryLength && options.loadRefreshInterval > 0 &&
         !options.loadApiPath.empty();
}

std::string MaskedJson(ProxyGroupStatMonitorStartOptions options) {
  for (ProxyServerGroup& group : options.serverGroups) {
    for (ProxyServerNode& node : group.nodes) node.config = MaskCredentials(node.config);
  }
  return JsonMarshal(options);
}

}  // namespace

Task<Result<>> ProxyGroupStatMonitor::Start(ProxyGroupStatMonitorSupportSet& support_set,
                                            ProxyGroupStatMonitorStartOptions options) {
  const auto lock = CO_TRY(co_await mutex_.Lock());
  if (is_running_ && ToJson(options) == ToJson(options_)) {
    log_("Start() cancel, options not changed");
    co_return {};
  }
  if (!IsValid(options)) co_return Fail("invalid options");
  co_await StopImpl();

  options_ = std::move(options);
  support_set_ = &support_set;
  is_running_ = true;
  if (!options_.storeFileDir.empty()) store_directory_ = options_.storeFileDir;
  co_await api_urls_.Load(options_.apiUrls, StorePath(store_directory_, "ostrel_api_urls.dat"));
  co_await LoadStats();

  ping_contexts_.clear();
  for (const ProxyServerGroup& group : options_.serverGroups) ping_contexts_[group.id] = {group};
  ping_queue_.emplace(ping_contexts_.size());

  log_("Start() options:{}", MaskedJson(options_));
  tasks_.Spawn(WorkRoutine());
  for (int worker = 1; worker <= options_.pingRoutines; ++worker) tasks_.Spawn(PingRoutine(worker));
  co_return {};
}

Task<> ProxyGroupStatMonitor::Stop() {
  const auto lock = co_await Uncancellable(mutex_.Lock());
  co_await StopImpl();
}

Task<> ProxyGroupStatMonitor::StopImpl() {
  if (!is_running_) co_return;
  log_("Stop() begin");
  is_running_ = false;
  co_await tasks_.Stop();
  log_("Stop() end");
}

// Stored groups that are no longer watched stay until their history has aged out.
Task<> ProxyGroupStatMonitor::LoadStats() {
  const auto stored =
      co_await JsonUnmarshalFromFile<ProxyGroupStats>(StorePath(store_directory_, kStatsFile));
  stats_ = stored.value_or(ProxyGroupStats{});
  const auto oldest = Timestamp::Now().seconds - kHistoryLifetime;
  std::erase_if(stats_, [&](const auto& entry) { return entry.second.lastPingUpdateTime.seconds < oldest; });

  for (const ProxyServerGroup& group : options_.serverGroups) {
    ProxyGroupStat& stat = stats_.emplace(group.id, ProxyGroupStat{group.id, group.name}).first->second;
    stat.loadValue = 0;
    stat.congestion.clear();
  }
  stats_unpublished_ = true;
}

Task<> ProxyGroupStatMonitor::WorkRoutine() {
  log_("workRoutine() begin");
  TimePoint next_load_refresh = Now();
  do {
    if (std::exchange(stats_unpublished_, false)) co_await PublishStats();
    QueueDueGroups();
    if (Now() >= next_load_refresh) {
      co_await DoLoadRefresh();
      next_load_refresh = After(Seconds(options_.loadRefreshInterval));
    }
  } while (co_await Sleep(kCycle));
  log_("workRoutine() end");
}

Task<> ProxyGroupStatMonitor::PublishStats() {
  const ProxyGroupStats snapshot = stats_;
  const std::string path = StorePath(store_directory_, kStatsFile);
  if (const auto saved = co_await JsonMarshalToFile(path, snapshot); !saved) {
    log_("workRoutine() open file failed, path:\"{}\" error:{}", path, saved.error());
  }
  support_set_->GroupStatChanged(snapshot);
}

void ProxyGroupStatMonitor::QueueDueGroups() {
  for (auto& [id, context] : ping_contexts_) {
    if (!context.busy && context.next_ping_time <= Now()) context.busy = ping_queue_->TrySend(&context);
  }
}

Task<> ProxyGroupStatMonitor::PingRoutine(int worker) {
  log_("pingRoutine() begin, workerNo:{}", worker);
  while (const auto context = co_await ping_queue_->Receive()) {
    if (!co_await DoServerGroupPing(**context, worker)) break;
  }
  log_("pingRoutine() end, workerNo:{}", worker);
}

Task<Result<>> ProxyGroupStatMonitor::DoServerGroupPing(PingContext& context, int worker) {
  const ProxyServerGroup& group = context.server_group;
  const std::optional<int64_t> latency = CO_TRY(co_await PingServerGroup(group, log_));

  ProxyGroupStat& stat = stats_[group.id];
  std::vector<int64_t>& history = stat.pingValues;
  if (latency) {
    history.push_back(*latency);
    if (std::ssize(history) > kHistoryLength) history.erase(history.begin(), history.end() - kHistoryLength);
  }
  log_("doServerGroupPing() {}, group:{}({}) pingValues:{} workerNo:{}", latency ? "successed" : "failed",
       group.id, group.name, Concat(history), worker);
  stat.lastPingUpdateTime = Timestamp::Now();
  stats_unpublished_ = true;
  context.next_ping_time = After(Seconds(options_.pingRefreshInterval));
  context.busy = false;
  co_return {};
}

Task<> ProxyGroupStatMonitor::DoLoadRefresh() {
  for (size_t tried = 0; tried < api_urls_.Size(); ++tried) {
    const auto groups = co_await QueryGroupLoad(api_urls_.Front() + options_.loadApiPath, log_);
    if (!is_running_) co_return;
    if (groups) {
      for (const ProxyServerGroup& group : *groups) {
        const auto stat = stats_.find(group.id);
        if (stat == stats_.end()) continue;
        stat->second.loadValue = group.loadValue;
        stat->second.congestion = group.congestion;
      }
      stats_unpublished_ = true;
      co_return;
    }
    co_await api_urls_.Rotate(log_);
    if (!co_await Sleep(kPauseBetweenAddresses)) co_return;
  }
}

}  // namespace ostrel
