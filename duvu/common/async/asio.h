// The Asio context beneath the loop, for the few files that wait on something of the operating system.
// Handlers never resume a task themselves: they set a OneShot or wake a WaitQueue.
#pragma once

#include <boost/asio/io_context.hpp>

namespace duvu {

boost::asio::io_context& IoContext();

}  // namespace duvu
