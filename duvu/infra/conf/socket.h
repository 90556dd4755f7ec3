// Socket options, the "sockopt" of stream settings.
#pragma once

#include "duvu/infra/conf/json/codec.h"
#include "duvu/transport/internet/config.pb.h"

namespace duvu::infra::conf {

Result<transport::internet::DomainStrategy> ParseDomainStrategy(std::string_view name);

struct SocketConfig {
  int32_t mark = 0;
  json::Value tcp_fast_open;  // A boolean or a number.
  std::string tproxy;
  bool accept_proxy_protocol = false;
  std::string domain_strategy;
  std::string dialer_proxy;
  int32_t tcp_keep_alive_interval = 0;
  int32_t tcp_keep_alive_idle = 0;
  std::string tcp_congestion;
  int32_t tcp_window_clamp = 0;
  int32_t tcp_max_seg = 0;
  std::optional<bool> tcp_no_delay;
  int32_t tcp_user_timeout = 0;
  bool v6only = false;
  std::string interface_name;
  bool tcp_mptcp = false;

  json::Fields Fields();
  Result<transport::internet::SocketConfig> Build() const;
};

}  // namespace duvu::infra::conf
