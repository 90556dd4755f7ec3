#include "duvu/app/observatory/burst/burst.h"

#include "duvu/app/observatory/burst/config.pb.h"
#include "duvu/app/observatory/burst/health_ping.h"
#include "duvu/app/observatory/config.pb.h"
#include "duvu/core/instance.h"
#include "duvu/features/extension/observatory.h"
#include "duvu/features/outbound/outbound.h"

namespace duvu::app::observatory::burst {
namespace {

using core::app::observatory::burst::Config;

class Observer final : public features::extension::Observatory {
 public:
  static Result<std::shared_ptr<Observer>> New(const Context& ctx, const Config& config) {
    auto observer = std::make_shared<Observer>(ctx, config);
    TRY(Wrap(core::MustFromContext(ctx).RequireFeatures<features::outbound::Manager>(
                 [&self = *observer](features::outbound::Manager& outbounds) -> Result<> {
                   self.outbounds_ = &outbounds;
                   return {};
                 }),
             "Cannot get depended features"));
    return observer;
  }

  Observer(const Context& ctx, const Config& config)
      : selectors_(config.subject_selector().begin(), config.subject_selector().end()),
        health_ping_(core::MustFromContext(ctx).BaseContext(), ApplyDefaults(config.ping_config())) {}

  Result<> Start() override {
    if (!selectors_.empty()) health_ping_.StartScheduler([this] { return outbounds_->Select(selectors_); });
    return {};
  }

  // Stops the schedule, the pauses and the pings in flight.
  Result<> Close() override {
    health_ping_.StopScheduler();
    return {};
  }

  Result<std::unique_ptr<google::protobuf::Message>> GetObservation() override {
    return std::make_unique<core::app::observatory::ObservationResult>(health_ping_.Observe());
  }

 private:
  const std::vector<std::string> selectors_;
  features::outbound::Manager* outbounds_ = nullptr;
  HealthPing health_ping_;
};

}  // namespace

void Register() { RegisterConfig<Config>(Observer::New); }

}  // namespace duvu::app::observatory::burst
