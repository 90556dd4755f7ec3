// Presents a reader and a writer, such as the two ends of a link, as a connection. Buffers pass as they are,
// so datagrams keep their bounds.
#pragma once

#include <functional>

#include "duvu/common/net/conn/connection.h"

namespace duvu::cnc {

struct Options {
  // What the connection reads from, and what it writes into.
  std::shared_ptr<buf::Reader> Output;
  std::shared_ptr<buf::Writer> Input;
  net::Destination LocalAddr = net::TCPDestination(net::kAnyIP, 0);
  net::Destination RemoteAddr = net::TCPDestination(net::kAnyIP, 0);
  // Called once, after the reader has been interrupted and the writer closed.
  std::move_only_function<void()> OnClose;
};

net::ConnectionPtr NewConnection(Options options);

}  // namespace duvu::cnc
