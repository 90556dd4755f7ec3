#include "duvu/infra/conf/services.h"

#include "duvu/app/commander/config.pb.h"
#include "duvu/app/log/command/config.pb.h"
#include "duvu/app/log/config.pb.h"
#include "duvu/app/metrics/config.pb.h"
#include "duvu/app/observatory/command/config.pb.h"
#include "duvu/app/proxyman/command/config.pb.h"
#include "duvu/app/router/command/config.pb.h"
#include "duvu/app/stats/command/config.pb.h"
#include "duvu/app/stats/config.pb.h"
#include "duvu/infra/conf/names.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {
namespace {

constexpr NamedCreator kServices[] = {
    {"handlerservice", Create<EmptySettings<app::proxyman::command::Config>>},
    {"loggerservice", Create<EmptySettings<app::log::command::Config>>},
    {"statsservice", Create<EmptySettings<app::stats::command::Config>>},
    {"routingservice", Create<EmptySettings<app::router::command::Config>>},
    {"observatoryservice", Create<EmptySettings<core::app::observatory::command::Config>>},
    {"reflectionservice", Create<EmptySettings<app::commander::ReflectionConfig>>},
};

app::log::LogType TypeOfLog(std::string_view target) {
  if (target.empty()) return app::log::Console;
  return target == "none" ? app::log::None : app::log::File;
}

}  // namespace

json::Fields LogConfig::Fields() {
  return {{"access", access}, {"error", error}, {"loglevel", level}, {"dnsLog", dns_log}};
}

Result<TypedMessage> LogConfig::Build() const {
  using Level = common::log::Severity;
  app::log::Config config;
  config.set_enable_dns_log(dns_log);
  if (TypeOfLog(access) == app::log::File) config.set_access_log_path(access);
  if (TypeOfLog(error) == app::log::File) config.set_error_log_path(error);
  if (!EqualFold(level, "none")) {
    config.set_access_log_type(TypeOfLog(access));
    config.set_error_log_type(TypeOfLog(error));
    const auto named =
        FindName<Level>(level, {{"debug", Level::Debug}, {"info", Level::Info}, {"error", Level::Error}});
    config.set_error_log_level(named.value_or(Level::Warning));
  }
  return ToTypedMessage(config);
}

Result<TypedMessage> APIConfig::Build() const {
  // A server that listens by itself needs no outbound to lead to it.
  if (tag.empty() && listen.empty()) return Fail("API tag can't be empty.");
  app::commander::Config config;
  config.set_tag(tag);
  config.set_listen(listen);
  for (const std::string& name : services) {
    for (const NamedCreator& service : kServices) {
      if (EqualFold(name, service.name)) *config.add_service() = TRY(service.create()->Build());
    }
  }
  return ToTypedMessage(config);
}

Result<TypedMessage> MetricsConfig::Build() const {
  if (tag.empty()) return Fail("metrics tag can't be empty.");
  app::metrics::Config config;
  config.set_tag(tag);
  return ToTypedMessage(config);
}

Result<TypedMessage> StatsConfig::Build() const { return ToTypedMessage(app::stats::Config()); }

}  // namespace duvu::infra::conf
