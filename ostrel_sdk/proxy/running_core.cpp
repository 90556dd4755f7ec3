#include "ostrel_sdk/proxy/running_core.h"

#include "duvu/app/log/handler_creator.h"
#include "duvu/common/async/off_loop.h"
#include "duvu/common/bytespool/bytespool.h"
#include "duvu/features/stats/stats.h"
#include "duvu/infra/conf/serial/loader.h"
#include "duvu/transport/internet/release.h"
#include "duvu/transport/internet/system_dialer.h"
#include "ostrel_sdk/proxy/proxy_log.h"

namespace ostrel {
namespace {

namespace internet = transport::internet;

std::vector<std::string> ProxyOutboundTags(const core::Config& config) {
  std::vector<std::string> tags;
  for (const auto& outbound : config.outbound()) {
    if (outbound.tag() == "proxy" || outbound.tag().starts_with("proxy-")) tags.push_back(outbound.tag());
  }
  return tags;
}

void OfferSocketsTo(ProxyServiceSupportSet& support_set) {
  internet::UseAlternativeSystemDialer(nullptr);
  Must(internet::RegisterDialerController([&support_set](auto, auto, net::SocketHandle socket) {
    support_set.FdConnProtect(socket);
    return Result<>();
  }));
}

}  // namespace

Task<Result<std::unique_ptr<RunningCore>>> RunningCore::Start(const ProxyServiceStartOptions& options,
                                                              ProxyServiceSupportSet& support_set,
                                                              const ServiceLog& log) {
  log("Start() load core config");
  const auto config =
      co_await OffLoop([text = options.coreConfig] { return infra::conf::serial::LoadJSONConfig(text); });
  CO_TRY(co_await CheckCancelled{});
  if (!config) {
    // The loader's own text could quote a credential.
    log("Start() load core config error");
    co_return Fail("config error, invalid core config");
  }
  duvu::bytespool::ReleaseFreeHeap();

  std::unique_ptr<RunningCore> core(new RunningCore);
  core->proxy_outbound_tags_ = ProxyOutboundTags(*config);
  if (options.networkStatusDetect && core->proxy_outbound_tags_.empty()) {
    co_return Fail("config error, not fount proxy outbound");
  }
  core->RouteConsoleLog(CO_TRY(CreateConsoleLogWriter(options, support_set)));
  if (options.useSystemDialer) OfferSocketsTo(support_set);

  log("Start() create core");
  core->instance_ = CO_TRY(core::Instance::New(*config));
  log("Start() start core");
  CO_TRY(core->instance_->Start());
  co_return core;
}

RunningCore::~RunningCore() {
  stop_.Stop();
  instance_.reset();
  internet::ReleaserDialerConns();
  internet::UseAlternativeSystemDialer(nullptr);
}

// The registration outlives this core, and must not keep its log file open.
void RunningCore::RouteConsoleLog(log::WriterCreator writers) {
  log_writers_ = std::make_shared<log::WriterCreator>(std::move(writers));
  Must(app::log::RegisterHandlerCreator(
      app::log::Console, [weak = std::weak_ptr(log_writers_)](auto, const auto&) {
        const auto present = weak.lock();
        return log::NewLogger(present ? *present : log::CreateStdoutLogWriter());
      }));
}

int64_t RunningCore::Traffic(const std::string& outbound_tag, std::string_view direction) const {
  const auto* stats = instance_->GetFeature<features::stats::Manager>();
  const auto counter = stats->GetCounter(Concat("outbound>>>", outbound_tag, ">>>traffic>>>", direction));
  return counter ? counter->Value() : 0;
}

int64_t RunningCore::ProxyTraffic(std::string_view direction) const {
  int64_t sum = 0;
  for (const std::string& tag : proxy_outbound_tags_) sum += Traffic(tag, direction);
  return sum;
}

Result<net::ConnectionPtr> RunningCore::Dial(const net::Destination& destination) {
  return instance_->Dial(instance_->BaseContext(), destination);
}

}  // namespace ostrel
