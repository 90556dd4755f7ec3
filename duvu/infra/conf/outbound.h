// One outbound of the document.
#pragma once

#include "duvu/infra/conf/net_values.h"
#include "duvu/infra/conf/stream.h"

namespace duvu::app::proxyman {
class MultiplexingConfig;
}

namespace duvu::core {
class OutboundHandlerConfig;
}

namespace duvu::infra::conf {

// Dials through another outbound.
struct ProxyConfig {
  std::string tag;
  bool transport_layer = false;  // Beneath this outbound's own transport, instead of in its place.

  json::Fields Fields();
  Result<transport::internet::ProxyConfig> Build() const;
};

struct MuxConfig {
  bool enabled = false;
  int16_t concurrency = 0;
  int16_t xudp_concurrency = 0;
  std::string xudp_proxy_udp443;

  json::Fields Fields();
  Result<app::proxyman::MultiplexingConfig> Build() const;
};

struct OutboundDetourConfig {
  std::string protocol;
  std::optional<Address> send_through;
  std::string tag;
  json::Value settings;
  std::optional<StreamConfig> stream_settings;
  std::optional<ProxyConfig> proxy_settings;
  std::optional<MuxConfig> mux;

  json::Fields Fields();
  Result<core::OutboundHandlerConfig> Build() const;
};

}  // namespace duvu::infra::conf
