// The two sections that check the health of outbounds. The observatories apply their own defaults.
#pragma once

#include "duvu/infra/conf/buildable.h"
#include "duvu/infra/conf/cfgcommon/duration/duration.h"

namespace duvu::infra::conf {

struct ObservatoryConfig final : Buildable {
  std::vector<std::string> subject_selector;
  std::string probe_url;
  duration::Duration probe_interval;
  bool enable_concurrency = false;

  json::Fields Fields() override;
  Result<TypedMessage> Build() const override;
};

struct HealthCheckSettings {
  std::string destination;
  std::string connectivity;
  duration::Duration interval;
  int32_t sampling = 0;
  duration::Duration timeout;

  json::Fields Fields();
};

struct BurstObservatoryConfig final : Buildable {
  std::vector<std::string> subject_selector;
  HealthCheckSettings ping;

  json::Fields Fields() override { return {{"subjectSelector", subject_selector}, {"pingConfig", ping}}; }
  Result<TypedMessage> Build() const override;
};

}  // namespace duvu::infra::conf
