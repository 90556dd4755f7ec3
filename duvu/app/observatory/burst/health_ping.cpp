#include "duvu/app/observatory/burst/health_ping.h"

#include "duvu/app/observatory/burst/config.pb.h"
#include "duvu/app/observatory/config.pb.h"
#include "duvu/app/observatory/health_check.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/task/task.h"
#include "duvu/common/text/strings.h"

namespace duvu::app::observatory::burst {
namespace {

using core::app::observatory::ObservationResult;

constexpr Duration kDefaultInterval = 60s;
constexpr Duration kLeastInterval = 10s;
constexpr int kDefaultSamplingCount = 10;
constexpr Duration kDefaultTimeout = 5s;

// Without overflow, for settings that are far too large anyway.
Duration Times(Duration duration, int64_t factor) {
  if (duration.count() > Duration::max().count() / factor) return Duration::max();
  return duration * factor;
}

}  // namespace

Duration HealthPingSettings::Period() const { return Times(Interval, SamplingCount); }

HealthPingSettings ApplyDefaults(const core::app::observatory::burst::HealthPingConfig& config) {
  HealthPingSettings settings{
      .Destination = std::string(TrimSpace(config.destination())),
      .Connectivity = std::string(TrimSpace(config.connectivity())),
      .Interval = Duration(config.interval()),
      .SamplingCount = config.samplingcount() > 0 ? config.samplingcount() : kDefaultSamplingCount,
      .Timeout = config.timeout() > 0 ? Duration(config.timeout()) : kDefaultTimeout,
  };
  if (settings.Destination.empty()) settings.Destination = kDefaultProbeURL;
  if (settings.Interval == Duration::zero()) {
    settings.Interval = kDefaultInterval;
  } else if (settings.Interval < kLeastInterval) {
    LogWarning("health check interval is too small, 10s is applied");
    settings.Interval = kLeastInterval;
  }
  return settings;
}

void HealthPing::StartScheduler(Selector selector) {
  if (std::exchange(scheduled_, true)) return;
  checks_.Spawn([this, selector]() -> Task<> { co_await Check(selector()); });
  checks_.Spawn(ScheduleChecks(std::move(selector)));
}

void HealthPing::StopScheduler() {
  scheduled_ = false;
  checks_.Abort();
}

Task<> HealthPing::ScheduleChecks(Selector selector) {
  const Duration period = settings_.Period();
  for (TimePoint tick = Now();;) {
    checks_.Spawn([this, selector]() -> Task<> {
      std::vector<std::string> tags = selector();
      co_await DoCheck(tags, settings_.Period(), settings_.SamplingCount);
      Cleanup(tags);
    });
    // Without overflow: a period of centuries never ends.
    tick = period < TimePoint::max() - tick ? tick + period : TimePoint::max();
    if (!co_await SleepUntil(tick)) co_return;
  }
}

Task<> HealthPing::Check(std::vector<std::string> tags) {
  if (tags.empty()) co_return;
  LogInfo("perform one-time health check for tags ", tags);
  co_await DoCheck(std::move(tags), Duration::zero(), 1);
}

Task<> HealthPing::DoCheck(std::vector<std::string> tags, Duration spread, int rounds) {
  if (tags.empty() || rounds <= 0) co_return;
  // One client for each outbound, and one measurement for each ping, in the order of the pings.
  std::vector<http::Client> clients;
  clients.reserve(tags.size());
  std::vector<Duration> measured(tags.size() * static_cast<size_t>(rounds));
  std::vector<Task<Result<>>> pings;
  for (size_t i = 0; i < tags.size(); ++i) {
    clients.push_back(NewTaggedClient(ctx_, tags[i]));
    for (int round = 0; round < rounds; ++round) {
      const Duration delay = spread.count() > 1 ? Duration(dice::Roll(spread.count())) : Duration::zero();
      Duration* into = &measured[i * static_cast<size_t>(rounds) + static_cast<size_t>(round)];
      pings.push_back(
          Invoke([this, &client = clients.back(), tag = tags[i], delay, into]() -> Task<Result<>> {
            *into = co_await Ping(client, tag, delay);
            co_return {};
          }));
    }
  }
  if (!co_await task::Run(std::move(pings))) co_return;
  for (size_t i = 0; i < measured.size(); ++i) {
    if (measured[i] > Duration::zero()) PutResult(tags[i / static_cast<size_t>(rounds)], measured[i]);
  }
}

Task<Duration> HealthPing::Ping(http::Client& client, std::string tag, Duration delay) {
  if (!co_await Sleep(delay)) co_return Duration::zero();
  LogDebug("checking ", tag);
  const Result<Duration> took =
      co_await TimeRequest(client, "HEAD", settings_.Destination, settings_.Timeout);
  if (took) co_return std::max(*took, Duration(1));
  if (!co_await CheckConnectivity()) {
    LogWarning("network is down");
    co_return Duration::zero();
  }
  LogWarning("error ping ", settings_.Destination, " with ", tag, ": ", took.error());
  co_return kFailedPing;
}

Task<bool> HealthPing::CheckConnectivity() {
  if (settings_.Connectivity.empty()) co_return true;
  // Directly, through none of the outbounds.
  http::Client direct;
  co_return (co_await TimeRequest(direct, "HEAD", settings_.Connectivity, settings_.Timeout)).has_value();
}

void HealthPing::Cleanup(const std::vector<std::string>& tags) {
  std::erase_if(results_, [&](const auto& result) { return !std::ranges::count(tags, result.first); });
}

void HealthPing::PutResult(const std::string& tag, Duration value) {
  auto ring = results_.find(tag);
  if (ring == results_.end()) {
    ring = results_.try_emplace(tag, settings_.SamplingCount, Times(settings_.Period(), 2)).first;
  }
  ring->second.Put(value);
}

ObservationResult HealthPing::Observe() const {
  ObservationResult result;
  for (const auto& [tag, ring] : results_) {
    const HealthPingStats stats = ring.Get();
    auto& status = *result.add_status();
    status.set_outbound_tag(tag);
    status.set_alive(stats.All != stats.Fail);
    status.set_delay(std::chrono::duration_cast<std::chrono::milliseconds>(stats.Average).count());
    auto& ping = *status.mutable_health_ping();
    ping.set_all(stats.All);
    ping.set_fail(stats.Fail);
    ping.set_deviation(stats.Deviation.count());
    ping.set_average(stats.Average.count());
    ping.set_max(stats.Max.count());
    ping.set_min(stats.Min.count());
  }
  return result;
}

}  // namespace duvu::app::observatory::burst
