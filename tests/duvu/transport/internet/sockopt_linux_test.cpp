/*
 * Sets socket options through the code that dialling uses and reads them back from the kernel with
 * getsockopt. The first test applies them to a bare socket; the second goes through the system
 * dialer, with a controller that catches the descriptor, and compares default settings with
 * explicit ones.
 */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "duvu/transport/internet/config.pb.h"
#include "duvu/transport/internet/sockopt.h"
#include "duvu/transport/internet/system_dialer.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet {
namespace {

TEST(SocketOptions, ReachTheSocketDespiteOneThatTheSystemRefuses) {
  SocketConfig settings;
  settings.set_tcp_keep_alive_idle(41);
  settings.set_tcp_keep_alive_interval(7);
  settings.set_tcp_user_timeout(9000);
  // Too small for Linux, which refuses it. The call as a whole must still succeed, and the options
  // around it must take effect.
  settings.set_tcp_max_seg(1);
  settings.set_tcp_congestion("reno");
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_TRUE(
      SocketOptions(&settings, SocketRole::Dialing)(socket, net::TCPDestination(net::kLocalHostIP, 1)));

  // The type of value sets the size that is read. If the call fails, the value passed in comes
  // back, and none of those passed below equals what is expected.
  const auto get = [socket]<class T>(int level, int name, T value) {
    socklen_t size = sizeof value;
    ::getsockopt(socket, level, name, &value, &size);
    return value;
  };
  EXPECT_EQ(get(SOL_SOCKET, SO_KEEPALIVE, 0), 1);
  EXPECT_EQ(get(IPPROTO_TCP, TCP_KEEPIDLE, 0), 41);
  EXPECT_EQ(get(IPPROTO_TCP, TCP_KEEPINTVL, 0), 7);
  EXPECT_EQ(get(IPPROTO_TCP, TCP_USER_TIMEOUT, 0), 9000);
  EXPECT_STREQ(get(IPPROTO_TCP, TCP_CONGESTION, std::array<char, 16>{}).data(), "reno");
  ::close(socket);
}

// Through the system dialer, as an outbound dials; the options are read from the socket that it connected.
CO_TEST(SocketOptions, TurnOffImmediateSendingAndTurnOnMultipathOnlyWhenAsked) {
  const auto listener = CO_VALUE_OF(net::Listen(net::TCPDestination(net::kLocalHostIP, 0)));
  struct Seen {
    int no_delay = -1, protocol = -1;
  };
  const auto dial = [&](const SocketConfig& settings) -> Task<Result<Seen>> {
    net::SocketHandle dialed = -1;
    EXPECT_TRUE(RegisterDialerController([&](auto, auto, net::SocketHandle socket) -> Result<> {
      dialed = socket;
      return {};
    }));
    const auto connection = CO_TRY(co_await DialSystem({}, listener->LocalAddr(), &settings));
    // Drops the controller, which refers to the local dialed and would otherwise be called by
    // later dials. The connection itself stays open, so the descriptor can still be read.
    UseAlternativeSystemDialer(nullptr);
    const auto get = [&](int level, int name) {
      int value = -1;
      socklen_t size = sizeof value;
      ::getsockopt(static_cast<int>(dialed), level, name, &value, &size);
      return value;
    };
    co_return Seen{get(IPPROTO_TCP, TCP_NODELAY), get(SOL_SOCKET, SO_PROTOCOL)};
  };
  // Multipath TCP may be missing from the kernel; the dial must then fall back to plain TCP, as
  // the last line expects.
  const int system_has_multipath = ::socket(AF_INET, SOCK_STREAM, IPPROTO_MPTCP);
  if (system_has_multipath >= 0) ::close(system_has_multipath);

  SocketConfig settings;
  const Seen plain = CO_VALUE_OF(co_await dial(settings));
  EXPECT_EQ(plain.no_delay, 1);
  EXPECT_EQ(plain.protocol, IPPROTO_TCP);
  // Setting it to false differs from leaving it unset, which gave immediate sending above.
  settings.set_tcp_no_delay(false);
  settings.set_tcp_mptcp(true);
  const Seen asked = CO_VALUE_OF(co_await dial(settings));
  EXPECT_EQ(asked.no_delay, 0);
  EXPECT_EQ(asked.protocol, system_has_multipath >= 0 ? IPPROTO_MPTCP : IPPROTO_TCP);
}

}  // namespace
}  // namespace duvu::transport::internet
