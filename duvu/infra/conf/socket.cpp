#include "duvu/infra/conf/socket.h"

#include <algorithm>

#include "duvu/infra/conf/names.h"

namespace duvu::infra::conf {
namespace {

namespace internet = transport::internet;

Result<int32_t> BuildFastOpen(const json::Value& value) {
  constexpr int32_t kDefaultQueueLength = 256;
  if (value.kind == json::Kind::kBool) return TRY(json::As<bool>(value)) ? kDefaultQueueLength : -1;
  const Result<double> number = json::As<double>(value);
  if (!number) return Fail("tcpFastOpen: only boolean and integer value is acceptable");
  return static_cast<int32_t>(std::clamp<double>(*number, INT32_MIN, INT32_MAX));
}

}  // namespace

Result<internet::DomainStrategy> ParseDomainStrategy(std::string_view name) {
  using enum internet::DomainStrategy;
  const auto strategy = FindName<internet::DomainStrategy>(name, {{"", AS_IS},
                                                                  {"asis", AS_IS},
                                                                  {"useip", USE_IP},
                                                                  {"useipv4", USE_IP4},
                                                                  {"useipv6", USE_IP6},
                                                                  {"useipv4v6", USE_IP46},
                                                                  {"useipv6v4", USE_IP64},
                                                                  {"forceip", FORCE_IP},
                                                                  {"forceipv4", FORCE_IP4},
                                                                  {"forceipv6", FORCE_IP6},
                                                                  {"forceipv4v6", FORCE_IP46},
                                                                  {"forceipv6v4", FORCE_IP64}});
  if (!strategy) return Fail("unsupported domain strategy: ", name);
  return *strategy;
}

json::Fields SocketConfig::Fields() {
  return {{"mark", mark},
          {"tcpFastOpen", tcp_fast_open},
          {"tproxy", tproxy},
          {"acceptProxyProtocol", accept_proxy_protocol},
          {"domainStrategy", domain_strategy},
          {"dialerProxy", dialer_proxy},
          {"tcpKeepAliveInterval", tcp_keep_alive_interval},
          {"tcpKeepAliveIdle", tcp_keep_alive_idle},
          {"tcpCongestion", tcp_congestion},
          {"tcpWindowClamp", tcp_window_clamp},
          {"tcpMaxSeg", tcp_max_seg},
          {"tcpNoDelay", tcp_no_delay},
          {"tcpUserTimeout", tcp_user_timeout},
          {"v6only", v6only},
          {"interface", interface_name},
          {"tcpMptcp", tcp_mptcp}};
}

Result<internet::SocketConfig> SocketConfig::Build() const {
  using Record = internet::SocketConfig;
  Record config;
  config.set_mark(mark);
  config.set_tfo(TRY(BuildFastOpen(tcp_fast_open)));
  const auto mode =
      FindName<Record::TProxyMode>(tproxy, {{"tproxy", Record::TProxy}, {"redirect", Record::Redirect}});
  config.set_tproxy(mode.value_or(Record::Off));
  config.set_accept_proxy_protocol(accept_proxy_protocol);
  config.set_domain_strategy(TRY(ParseDomainStrategy(domain_strategy)));
  config.set_dialer_proxy(dialer_proxy);
  config.set_tcp_keep_alive_interval(tcp_keep_alive_interval);
  config.set_tcp_keep_alive_idle(tcp_keep_alive_idle);
  config.set_tcp_congestion(tcp_congestion);
  config.set_tcp_window_clamp(tcp_window_clamp);
  config.set_tcp_max_seg(tcp_max_seg);
  if (tcp_no_delay) config.set_tcp_no_delay(*tcp_no_delay);
  config.set_tcp_user_timeout(tcp_user_timeout);
  config.set_v6only(v6only);
  config.set_interface_name(interface_name);
  config.set_tcp_mptcp(tcp_mptcp);
  return config;
}

}  // namespace duvu::infra::conf
