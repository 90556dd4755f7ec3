#include "duvu/transport/internet/sockopt.h"

#include "duvu/common/log/log.h"
#include "duvu/transport/internet/config.pb.h"
#include "duvu/transport/internet/sockopt_system.h"

namespace duvu::transport::internet {
namespace {

void WarnOnFailure(const Result<>& set, std::string_view name) {
  if (!set) WriteToLog(Fail("failed to set socket option ", name).Base(set.error()).AtWarning());
}

void TuneTcp(net::SocketHandle socket, const SocketConfig& settings, SocketRole role) {
  const auto set = [socket](SocketOption option, int value, std::string_view name) {
    WarnOnFailure(SetOption(socket, option, value), name);
  };
  const auto set_if_positive = [&](SocketOption option, int value, std::string_view name) {
    if (value > 0) set(option, value, name);
  };

  // A new socket has both Fast Open and keep-alive off, which is what negative values ask for.
  if (role == SocketRole::Listening) {
    set_if_positive(SocketOption::FastOpenListen, settings.tfo(), "tcpFastOpen");
  } else {
    set_if_positive(SocketOption::FastOpenConnect, settings.tfo() > 0, "tcpFastOpen");
  }
  const int idle = settings.tcp_keep_alive_idle(), interval = settings.tcp_keep_alive_interval();
  if (idle > 0 || interval > 0) set(SocketOption::KeepAlive, 1, "keep-alive");
  set_if_positive(SocketOption::KeepAliveIdle, idle, "tcpKeepAliveIdle");
  set_if_positive(SocketOption::KeepAliveInterval, interval, "tcpKeepAliveInterval");
  set_if_positive(SocketOption::WindowClamp, settings.tcp_window_clamp(), "tcpWindowClamp");
  set_if_positive(SocketOption::UserTimeout, settings.tcp_user_timeout(), "tcpUserTimeout");
  set_if_positive(SocketOption::MaxSegment, settings.tcp_max_seg(), "tcpMaxSeg");
  if (settings.has_tcp_no_delay()) set(SocketOption::NoDelay, settings.tcp_no_delay(), "tcpNoDelay");
  if (!settings.tcp_congestion().empty()) {
    WarnOnFailure(SetCongestionControl(socket, settings.tcp_congestion()), "tcpCongestion");
  }
}

}  // namespace

net::PrepareSocket SocketOptions(const SocketConfig* settings, SocketRole role) {
  if (!settings) return nullptr;
  return [settings, role](net::SocketHandle socket, const net::Destination& address) -> Result<> {
    if (address.Network == net::Network::UNIX) return {};
    const bool ipv6 = address.Address.IsIPv6();
    if (settings->mark() != 0) {
      TRY(Wrap(SetOption(socket, SocketOption::Mark, settings->mark()), "failed to set the socket's mark"));
    }
    if (const std::string& name = settings->interface_name(); !name.empty()) {
      TRY(Wrap(BindToInterface(socket, name, ipv6), "failed to bind to interface ", name));
    }
    if (settings->v6only() && ipv6 && role == SocketRole::Listening) {
      WarnOnFailure(SetOption(socket, SocketOption::V6Only, 1), "v6only");
    }
    if (address.Network == net::Network::TCP) TuneTcp(socket, *settings, role);
    return {};
  };
}

}  // namespace duvu::transport::internet
