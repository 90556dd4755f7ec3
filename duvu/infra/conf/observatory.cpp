#include "duvu/infra/conf/observatory.h"

#include "duvu/app/observatory/burst/config.pb.h"
#include "duvu/app/observatory/config.pb.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {
namespace observatory = core::app::observatory;

json::Fields ObservatoryConfig::Fields() {
  return {{"subjectSelector", subject_selector},
          {"probeURL", probe_url},
          {"probeInterval", probe_interval},
          {"enableConcurrency", enable_concurrency}};
}

Result<TypedMessage> ObservatoryConfig::Build() const {
  observatory::Config config;
  AddAll(config.mutable_subject_selector(), subject_selector);
  config.set_probe_url(probe_url);
  config.set_probe_interval(probe_interval.nanoseconds);
  config.set_enable_concurrency(enable_concurrency);
  return ToTypedMessage(config);
}

json::Fields HealthCheckSettings::Fields() {
  return {{"destination", destination},
          {"connectivity", connectivity},
          {"interval", interval},
          {"sampling", sampling},
          {"timeout", timeout}};
}

Result<TypedMessage> BurstObservatoryConfig::Build() const {
  observatory::burst::Config config;
  AddAll(config.mutable_subject_selector(), subject_selector);
  observatory::burst::HealthPingConfig* record = config.mutable_ping_config();
  record->set_destination(ping.destination);
  record->set_connectivity(ping.connectivity);
  record->set_interval(ping.interval.nanoseconds);
  record->set_samplingcount(ping.sampling);
  record->set_timeout(ping.timeout.nanoseconds);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
