// The part of the socket options that each system does in its own way.
#pragma once

#include "duvu/transport/internet/sockopt.h"

namespace duvu::transport::internet {

enum class SocketOption {
  Mark,
  V6Only,
  KeepAlive,
  KeepAliveIdle,
  KeepAliveInterval,
  FastOpenConnect,
  FastOpenListen,
  WindowClamp,
  UserTimeout,
  MaxSegment,
  NoDelay,
};

// Each succeeds, doing nothing, where the system has no such option.
Result<> SetOption(net::SocketHandle socket, SocketOption option, int value);
Result<> SetCongestionControl(net::SocketHandle socket, const std::string& algorithm);

Result<> BindToInterface(net::SocketHandle socket, const std::string& name, bool ipv6);

}  // namespace duvu::transport::internet
