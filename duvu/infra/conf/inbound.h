// One inbound of the document.
#pragma once

#include "duvu/infra/conf/net_values.h"
#include "duvu/infra/conf/stream.h"

namespace duvu::app::proxyman {
class AllocationStrategy;
class SniffingConfig;
}  // namespace duvu::app::proxyman

namespace duvu::core {
class InboundHandlerConfig;
}

namespace duvu::infra::conf {

struct InboundDetourAllocationConfig {
  std::string strategy;
  std::optional<uint32_t> concurrency;
  std::optional<uint32_t> refresh;

  json::Fields Fields();
  Result<app::proxyman::AllocationStrategy> Build(const PortList& ports) const;
};

struct SniffingConfig {
  bool enabled = false;
  StringList dest_override;
  StringList domains_excluded;
  bool metadata_only = false;
  bool route_only = false;

  json::Fields Fields();
  Result<app::proxyman::SniffingConfig> Build() const;
};

struct InboundDetourConfig {
  std::string protocol;
  std::optional<PortList> port;
  std::optional<Address> listen;
  json::Value settings;
  std::string tag;
  std::optional<InboundDetourAllocationConfig> allocate;
  std::optional<StreamConfig> stream_settings;
  StringList domain_override;
  std::optional<SniffingConfig> sniffing;

  json::Fields Fields();
  Result<core::InboundHandlerConfig> Build() const;
};

}  // namespace duvu::infra::conf
