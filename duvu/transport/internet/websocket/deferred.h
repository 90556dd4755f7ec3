// A connection that is dialled by its first write. Reads wait for that.
#pragma once

#include <functional>

#include "duvu/common/net/conn/connection.h"

namespace duvu::transport::internet::websocket {

net::ConnectionPtr DialOnFirstWrite(net::Destination remote,
                                    std::function<Task<Result<net::ConnectionPtr>>()> dial);

}  // namespace duvu::transport::internet::websocket
