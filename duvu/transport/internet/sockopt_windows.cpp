// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include "duvu/common/platform/file/wide_windows.h"
#include "duvu/transport/internet/sockopt_system.h"

namespace duvu::transport::internet {
namespace {

// Windows 10 has these, but not every toolchain's headers do.
constexpr int kTcpKeepIdle = 3, kTcpFastOpen = 15, kTcpKeepInterval = 17;
constexpr int kUnicastInterface = 31;

Error SystemError(DWORD code) {
  return Error(std::error_code(static_cast<int>(code), std::system_category()));
}

Result<> Set(net::SocketHandle socket, int level, int name, DWORD value) {
  const auto* bytes = reinterpret_cast<const char*>(&value);
  if (::setsockopt(static_cast<SOCKET>(socket), level, name, bytes, sizeof value) == 0) return {};
  return SystemError(::WSAGetLastError());
}

}  // namespace

Result<> SetOption(net::SocketHandle socket, SocketOption option, int value) {
  switch (option) {
    case SocketOption::V6Only:
      return Set(socket, IPPROTO_IPV6, IPV6_V6ONLY, value);
    case SocketOption::KeepAlive:
      return Set(socket, SOL_SOCKET, SO_KEEPALIVE, value);
    case SocketOption::KeepAliveIdle:
      return Set(socket, IPPROTO_TCP, kTcpKeepIdle, value);
    case SocketOption::KeepAliveInterval:
      return Set(socket, IPPROTO_TCP, kTcpKeepInterval, value);
    case SocketOption::FastOpenConnect:
    case SocketOption::FastOpenListen:
      return Set(socket, IPPROTO_TCP, kTcpFastOpen, 1);
    case SocketOption::NoDelay:
      return Set(socket, IPPROTO_TCP, TCP_NODELAY, value);
    case SocketOption::Mark:
    case SocketOption::WindowClamp:
    case SocketOption::UserTimeout:
    case SocketOption::MaxSegment:
      return {};
  }
  std::unreachable();
}

Result<> SetCongestionControl(net::SocketHandle, const std::string&) { return {}; }

Result<> BindToInterface(net::SocketHandle socket, const std::string& name, bool ipv6) {
  NET_LUID luid;
  NET_IFINDEX index = 0;
  DWORD failure = ::ConvertInterfaceAliasToLuid(platform::ToWide(name).c_str(), &luid);
  if (failure == NO_ERROR) failure = ::ConvertInterfaceLuidToIndex(&luid, &index);
  if (failure != NO_ERROR) return SystemError(failure);

  // IPv4 alone wants the index in network order. An IPv6 socket needs both if it also carries IPv4, and
  // refuses the first if it does not.
  const Result<> bound_ipv4 = Set(socket, IPPROTO_IP, kUnicastInterface, ::htonl(index));
  return ipv6 ? Set(socket, IPPROTO_IPV6, kUnicastInterface, index) : bound_ipv4;
}

}  // namespace duvu::transport::internet
