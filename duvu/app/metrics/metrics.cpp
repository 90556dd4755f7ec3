#include "duvu/app/metrics/metrics.h"

#include <boost/json.hpp>
#include <google/protobuf/util/json_util.h>

#include "duvu/app/metrics/config.pb.h"
#include "duvu/app/stats/manager.h"
#include "duvu/common/http/server.h"
#include "duvu/common/net/cnc/connection.h"
#include "duvu/core/instance.h"
#include "duvu/features/extension/observatory.h"
#include "duvu/features/outbound/outbound.h"

namespace duvu::app::metrics {
namespace {

http::Reply Answer(core::Instance& instance, const http::ServerRequest& request) {
  if (request.head.method != "GET") return http::Reply::Text(405);
  boost::json::object counters;
  // The do-nothing manager of a configuration without statistics has none.
  if (const auto* stats =
          dynamic_cast<const stats::Manager*>(instance.GetFeature<features::stats::Manager>())) {
    for (const auto& [name, counter] : stats->Counters()) counters[name] = counter->Value();
  }
  boost::json::object document{{"counters", std::move(counters)}};
  if (auto* observatory = instance.GetFeature<features::extension::Observatory>()) {
    if (const auto observation = observatory->GetObservation(); observation && *observation) {
      std::string text;
      if (google::protobuf::util::MessageToJsonString(**observation, &text).ok()) {
        document["observatory"] = boost::json::parse(text);
      }
    }
  }
  http::Reply reply{.head = {.status = 200}, .body = boost::json::serialize(document)};
  reply.head.header.Set("Content-Type", "application/json");
  return reply;
}

// It asks the instance, which outlives every handler, at each request.
class Outbound final : public features::outbound::Handler {
 public:
  Outbound(std::string tag, core::Instance& instance) : tag_(std::move(tag)), instance_(instance) {}

  const std::string& Tag() const override { return tag_; }

  Task<> Dispatch(Context, transport::Link link) override {
    const Result<> served =
        co_await http::ServeConnection(cnc::NewConnection({.Output = link.Reader, .Input = link.Writer}),
                                       [this](const http::ServerRequest& request) -> Task<http::Reply> {
                                         co_return Answer(instance_, request);
                                       });
    if (!served) LogDebug("metrics connection ends: ", served.error().String());
  }

 private:
  const std::string tag_;
  core::Instance& instance_;
};

class Metrics final : public features::Feature {
 public:
  static Result<std::shared_ptr<Metrics>> New(const Context& ctx, const Config& config) {
    // Untagged, its outbound would be one that nothing routes to, and may become the default one.
    if (config.tag().empty()) return Fail("metrics tag can't be empty.");
    auto metrics = std::make_shared<Metrics>();
    metrics->tag_ = config.tag();
    metrics->instance_ = &core::MustFromContext(ctx);
    TRY(metrics->instance_->RequireFeatures<features::outbound::Manager>(
        [&self = *metrics](features::outbound::Manager& manager) -> Result<> {
          self.outbounds_ = &manager;
          return {};
        }));
    return metrics;
  }

  Result<> Start() override {
    if (outbounds_->GetHandler(tag_)) TRY(outbounds_->RemoveHandler(tag_));
    return outbounds_->AddHandler(std::make_shared<Outbound>(tag_, *instance_));
  }

 private:
  std::string tag_;
  core::Instance* instance_ = nullptr;
  features::outbound::Manager* outbounds_ = nullptr;
};

}  // namespace

void Register() { RegisterConfig<Config>(Metrics::New); }

}  // namespace duvu::app::metrics
