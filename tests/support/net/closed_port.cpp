#include "tests/support/net/closed_port.h"

namespace duvu::test {

ClosedPort::ClosedPort() {
  socket_.open(boost::asio::ip::tcp::v4());
  socket_.bind({boost::asio::ip::address_v4::loopback(), 0});
  destination_ = net::TCPDestination(net::kLocalHostIP, socket_.local_endpoint().port());
}

}  // namespace duvu::test
