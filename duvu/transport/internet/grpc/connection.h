// A call of the tunnel service as a connection.
#pragma once

#include "duvu/common/http2/stream.h"
#include "duvu/common/net/conn/connection.h"

namespace duvu::transport::internet::grpc {

// Whether a message carries one piece of data or several.
enum class Mode { kSingle, kMulti };

// Both take a stream whose request has opened the call.
net::ConnectionPtr NewClientConnection(http2::StreamPtr stream, Mode mode);
net::ConnectionPtr NewServerConnection(http2::StreamPtr stream, Mode mode);

}  // namespace duvu::transport::internet::grpc
