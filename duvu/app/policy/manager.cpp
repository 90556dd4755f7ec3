#include "duvu/app/policy/manager.h"

#include "duvu/app/policy/config.pb.h"
#include "duvu/features/policy/policy.h"

namespace duvu::app::policy {
namespace {

using features::policy::Session;

Session ToSession(const Policy& record) {
  Session session;
  const auto seconds = [](const Second& second) { return std::chrono::seconds(second.value()); };
  const Policy::Timeout& timeout = record.timeout();
  if (timeout.has_handshake()) session.Timeouts.Handshake = seconds(timeout.handshake());
  if (timeout.has_connection_idle()) session.Timeouts.ConnectionIdle = seconds(timeout.connection_idle());
  if (timeout.has_uplink_only()) session.Timeouts.UplinkOnly = seconds(timeout.uplink_only());
  if (timeout.has_downlink_only()) session.Timeouts.DownlinkOnly = seconds(timeout.downlink_only());
  session.Stats = {record.stats().user_uplink(), record.stats().user_downlink()};
  if (record.has_buffer()) session.Buffer.PerConnection = record.buffer().connection();
  return session;
}

class Manager final : public features::policy::Manager {
 public:
  explicit Manager(const Config& config) {
    for (const auto& [level, record] : config.level()) levels_[level] = ToSession(record);
    const SystemPolicy::Stats& stats = config.system().stats();
    system_.Stats = {stats.inbound_uplink(), stats.inbound_downlink(), stats.outbound_uplink(),
                     stats.outbound_downlink()};
  }

  Session ForLevel(uint32_t level) const override {
    const auto found = levels_.find(level);
    return found == levels_.end() ? Session() : found->second;
  }
  features::policy::System ForSystem() const override { return system_; }

 private:
  std::map<uint32_t, Session> levels_;
  features::policy::System system_;
};

}  // namespace

void Register() {
  RegisterConfig<Config>(
      [](const Context&, const Config& config) { return std::make_shared<Manager>(config); });
}

}  // namespace duvu::app::policy
