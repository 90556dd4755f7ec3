// A port on loopback that refuses connections, for tests of failed dials.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "duvu/common/net/destination.h"

namespace duvu::test {

// Its socket is bound and never listens, so the port refuses every connection and nobody else can take it for
// as long as this lives. A port that was listened on and let go, by contrast, can be drawn again at once by
// any other test on the machine, which then answers the dial.
class ClosedPort {
 public:
  ClosedPort();

  const net::Destination& Destination() const { return destination_; }

 private:
  boost::asio::io_context context_;
  boost::asio::ip::tcp::socket socket_{context_};
  net::Destination destination_;
};

}  // namespace duvu::test
