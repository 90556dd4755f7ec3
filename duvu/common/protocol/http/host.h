// Reads the value of a Host field.
#pragma once

#include "duvu/common/net/destination.h"

namespace duvu::protocol::http {

// As a TCP destination.
Result<net::Destination> ParseHost(std::string_view text, net::Port default_port);

}  // namespace duvu::protocol::http
