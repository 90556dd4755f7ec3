#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "duvu/transport/internet/sockopt_system.h"

namespace duvu::transport::internet {
namespace {

Result<> Set(net::SocketHandle socket, int level, int name, const void* value, size_t size) {
  if (::setsockopt(static_cast<int>(socket), level, name, value, static_cast<socklen_t>(size)) == 0)
    return {};
  return Error(std::error_code(errno, std::system_category()));
}

}  // namespace

Result<> SetOption(net::SocketHandle socket, SocketOption option, int value) {
  const auto set = [&](int level, int name) { return Set(socket, level, name, &value, sizeof value); };
  switch (option) {
    case SocketOption::Mark:
      return set(SOL_SOCKET, SO_MARK);
    case SocketOption::V6Only:
      return set(IPPROTO_IPV6, IPV6_V6ONLY);
    case SocketOption::KeepAlive:
      return set(SOL_SOCKET, SO_KEEPALIVE);
    case SocketOption::KeepAliveIdle:
      return set(IPPROTO_TCP, TCP_KEEPIDLE);
    case SocketOption::KeepAliveInterval:
      return set(IPPROTO_TCP, TCP_KEEPINTVL);
    case SocketOption::FastOpenConnect:
      return set(IPPROTO_TCP, TCP_FASTOPEN_CONNECT);
    case SocketOption::FastOpenListen:
      return set(IPPROTO_TCP, TCP_FASTOPEN);
    case SocketOption::WindowClamp:
      return set(IPPROTO_TCP, TCP_WINDOW_CLAMP);
    case SocketOption::UserTimeout:
      return set(IPPROTO_TCP, TCP_USER_TIMEOUT);
    case SocketOption::MaxSegment:
      return set(IPPROTO_TCP, TCP_MAXSEG);
    case SocketOption::NoDelay:
      return set(IPPROTO_TCP, TCP_NODELAY);
  }
  std::unreachable();
}

Result<> SetCongestionControl(net::SocketHandle socket, const std::string& algorithm) {
  return Set(socket, IPPROTO_TCP, TCP_CONGESTION, algorithm.data(), algorithm.size());
}

Result<> BindToInterface(net::SocketHandle socket, const std::string& name, bool) {
  return Set(socket, SOL_SOCKET, SO_BINDTODEVICE, name.data(), name.size());
}

}  // namespace duvu::transport::internet
