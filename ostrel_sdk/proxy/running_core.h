// One started core instance, with the process-wide settings that go with it. Destroying it undoes them all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "duvu/common/async/cancel.h"
#include "duvu/common/log/logger.h"
#include "duvu/core/instance.h"
#include "ostrel_sdk/proxy/support_sets.h"
#include "ostrel_sdk/utils/engine_log.h"

namespace ostrel {

class RunningCore {
 public:
  static Task<Result<std::unique_ptr<RunningCore>>> Start(const ProxyServiceStartOptions& options,
                                                          ProxyServiceSupportSet& support_set,
                                                          const ServiceLog& log);
  ~RunningCore();

  // `direction` is "uplink" or "downlink". A counter that the configuration does not ask for reads 0.
  int64_t Traffic(const std::string& outbound_tag, std::string_view direction) const;
  // The sum over the outbounds tagged "proxy" or "proxy-...".
  int64_t ProxyTraffic(std::string_view direction) const;

  Result<net::ConnectionPtr> Dial(const net::Destination& destination);
  // Stops when the core does.
  const StopToken& Token() const { return stop_.Token(); }

 private:
  RunningCore() = default;

  void RouteConsoleLog(log::WriterCreator writers);

  std::vector<std::string> proxy_outbound_tags_;
  std::shared_ptr<log::WriterCreator> log_writers_;
  std::unique_ptr<core::Instance> instance_;
  StopSource stop_;
};

}  // namespace ostrel
