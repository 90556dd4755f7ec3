#include "duvu/app/observatory/observer.h"

#include <algorithm>

#include "duvu/app/observatory/config.pb.h"
#include "duvu/app/observatory/health_check.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/task/task.h"
#include "duvu/core/instance.h"
#include "duvu/features/extension/observatory.h"
#include "duvu/features/outbound/outbound.h"

namespace duvu::app::observatory {
namespace {

using core::app::observatory::Config;
using core::app::observatory::ObservationResult;
using core::app::observatory::OutboundStatus;
using core::app::observatory::ProbeResult;

constexpr Duration kDefaultPause = 10s;
constexpr Duration kProbeTimeout = 5s;
// The delay of an outbound that did not answer its last probe, in milliseconds.
constexpr int64_t kUnreachable = 99999999;

// What the outbound reported while it served one probe: the first wrapper, around the latest report.
class ErrorCollector {
 public:
  void SubmitError(const Error& error) { latest_ = error; }
  Error UnderlyingError() const {
    if (!latest_) return Fail("failed to produce report");
    return Fail("underlying connection error").Base(*latest_);
  }

 private:
  std::optional<Error> latest_;
};

class Observer final : public features::extension::Observatory {
 public:
  static Result<std::shared_ptr<Observer>> New(const Context& ctx, const Config& config) {
    auto observer = std::make_shared<Observer>(config);
    observer->instance_ = &core::MustFromContext(ctx);
    TRY(Wrap(observer->instance_->RequireFeatures<features::outbound::Manager>(
                 [&self = *observer](features::outbound::Manager& outbounds) -> Result<> {
                   self.outbounds_ = &outbounds;
                   return {};
                 }),
             "Cannot get depended features"));
    return observer;
  }

  explicit Observer(const Config& config)
      : config_(config), selectors_(config.subject_selector().begin(), config.subject_selector().end()) {}

  Result<> Start() override {
    if (!selectors_.empty()) tasks_.Spawn(ProbeForever());
    return {};
  }

  // Stops the pauses and the probes in flight.
  Result<> Close() override {
    tasks_.Abort();
    return {};
  }

  Result<std::unique_ptr<google::protobuf::Message>> GetObservation() override {
    auto result = std::make_unique<ObservationResult>();
    for (const OutboundStatus& status : status_) *result->add_status() = status;
    return result;
  }

 private:
  Task<> ProbeForever() {
    const Duration pause = config_.probe_interval() > 0 ? Duration(config_.probe_interval()) : kDefaultPause;
    while (true) {
      std::vector<std::string> tags = outbounds_->Select(selectors_);
      if (config_.enable_concurrency() && !tags.empty()) {
        std::vector<Task<Result<>>> probes;
        for (std::string& tag : tags) probes.push_back(ProbeAndRecord(std::move(tag)));
        if (!co_await task::Run(std::move(probes))) co_return;
      } else {
        std::ranges::sort(tags);
        for (std::string& tag : tags) {
          if (!co_await ProbeAndRecord(std::move(tag)) || !co_await Sleep(pause)) co_return;
        }
      }
      if ((tags.empty() || config_.enable_concurrency()) && !co_await Sleep(pause)) co_return;
    }
  }

  Task<Result<>> ProbeAndRecord(std::string tag) {
    const ProbeResult result = co_await Probe(tag);
    CO_TRY(co_await CheckCancelled{});
    Record(tag, result);
    co_return {};
  }

  Task<ProbeResult> Probe(std::string tag) {
    auto collector = std::make_shared<ErrorCollector>();
    Context ctx = instance_->BaseContext();
    ctx.ErrorTracker = std::make_shared<std::function<void(const Error&)>>(
        [collector](const Error& error) { collector->SubmitError(error); });
    http::Client client = NewTaggedClient(std::move(ctx), tag);

    std::string url = config_.probe_url().empty() ? std::string(kDefaultProbeURL) : config_.probe_url();
    const Result<Duration> took = co_await TimeRequest(client, "GET", std::move(url), kProbeTimeout);

    ProbeResult result;
    if (took) {
      LogInfo("the outbound ", tag, " is alive:", std::chrono::duration<double>(*took).count());
      result.set_alive(true);
      result.set_delay(std::chrono::duration_cast<std::chrono::milliseconds>(*took).count());
      co_return result;
    }
    // Built from the bottom up: what the outbound reported lies under what the request met.
    const Error relay = Fail("outbound failed to relay connection").Base(took.error());
    Error dead = collector->UnderlyingError();
    for (const std::string& level :
         {std::string("underlying connection failed"), std::string("with outbound handler report"),
          Concat("GET request failed:", relay.String()), Concat("the outbound ", tag, " is dead:")}) {
      dead = Fail(level).Base(dead);
    }
    WriteToLog(dead);
    result.set_last_error_reason(dead.String());
    co_return result;
  }

  void Record(const std::string& tag, const ProbeResult& result) {
    auto status = std::ranges::find(status_, tag, &OutboundStatus::outbound_tag);
    if (status == status_.end()) status = status_.emplace(status_.end());
    status->set_last_try_time(UnixSeconds());
    status->set_outbound_tag(tag);
    status->set_alive(result.alive());
    if (result.alive()) {
      status->set_delay(result.delay());
      status->set_last_seen_time(status->last_try_time());
      status->clear_last_error_reason();
    } else {
      status->set_last_error_reason(result.last_error_reason());
      status->set_delay(kUnreachable);
    }
  }

  const Config config_;
  const std::vector<std::string> selectors_;
  core::Instance* instance_ = nullptr;
  features::outbound::Manager* outbounds_ = nullptr;
  // In the order in which the outbounds were first probed; never shrinks.
  std::vector<OutboundStatus> status_;
  TaskGroup tasks_;
};

}  // namespace

void Register() { RegisterConfig<Config>(Observer::New); }

}  // namespace duvu::app::observatory
