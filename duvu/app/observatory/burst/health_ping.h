// Checks outbounds with bursts of small requests spread over a sampling period, and keeps the last samples
// of each. Owns its checks: stopping it, or destroying it, ends the pauses and the requests in flight.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "duvu/app/observatory/burst/ping_ring.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/http/client.h"
#include "duvu/common/session/session.h"

namespace duvu::core::app::observatory {
class ObservationResult;
namespace burst {
class HealthPingConfig;
}
}  // namespace duvu::core::app::observatory

namespace duvu::app::observatory::burst {

// The settings with their defaults applied.
struct HealthPingSettings {
  std::string Destination;
  std::string Connectivity;  // none: every failed ping counts against the outbound
  Duration Interval;
  int SamplingCount;
  Duration Timeout;

  // The time over which each outbound gets SamplingCount pings.
  Duration Period() const;
};

HealthPingSettings ApplyDefaults(const core::app::observatory::burst::HealthPingConfig& config);

class HealthPing {
 public:
  using Selector = std::function<std::vector<std::string>()>;

  // `ctx` carries the instance, through which the pings go.
  HealthPing(Context ctx, HealthPingSettings settings)
      : ctx_(std::move(ctx)), settings_(std::move(settings)) {}

  // Checks the selected outbounds once at once, and again with every sampling period. Does nothing while
  // running.
  void StartScheduler(Selector selector);
  void StopScheduler();

  // One ping to each outbound, at once.
  Task<> Check(std::vector<std::string> tags);
  // `rounds` pings to each outbound, each at a random moment within `spread`. Returns when all have
  // reported.
  Task<> DoCheck(std::vector<std::string> tags, Duration spread, int rounds);
  // Forgets the outbounds that are not among the tags.
  void Cleanup(const std::vector<std::string>& tags);

  void PutResult(const std::string& tag, Duration value);
  core::app::observatory::ObservationResult Observe() const;

  const HealthPingSettings& Settings() const { return settings_; }

 private:
  Task<> ScheduleChecks(Selector selector);
  // A round-trip time, kFailedPing, or zero when the network itself seems down.
  Task<Duration> Ping(http::Client& client, std::string tag, Duration delay);
  Task<bool> CheckConnectivity();

  Context ctx_;
  const HealthPingSettings settings_;
  std::map<std::string, PingRing, std::less<>> results_;
  bool scheduled_ = false;
  TaskGroup checks_;
};

}  // namespace duvu::app::observatory::burst
