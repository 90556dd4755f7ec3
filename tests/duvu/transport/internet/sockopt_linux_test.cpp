#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "duvu/transport/internet/config.pb.h"
#include "duvu/transport/internet/sockopt.h"
#include "tests/support/async_test.h"

namespace duvu::transport::internet {
namespace {

TEST(SocketOptions, ReachTheSocketDespiteOneThatTheSystemRefuses) {
  SocketConfig settings;
  settings.set_tcp_keep_alive_idle(41);
  settings.set_tcp_keep_alive_interval(7);
  settings.set_tcp_user_timeout(9000);
  settings.set_tcp_max_seg(1);
  settings.set_tcp_congestion("reno");
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_TRUE(
      SocketOptions(&settings, SocketRole::Dialing)(socket, net::TCPDestination(net::kLocalHostIP, 1)));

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

}  // namespace
}  // namespace duvu::transport::internet
