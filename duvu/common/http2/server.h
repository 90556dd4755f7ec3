// The server's end of one HTTP/2 connection.
#pragma once

#include <functional>

#include "duvu/common/http2/options.h"
#include "duvu/common/http2/stream.h"

namespace duvu::http2 {

// Owns the stream, and may hand it on. A stream that is dropped without a response is reset.
using Handler = std::function<Task<>(StreamPtr)>;

// Runs the handler for each request, on a task of its own, until the connection ends or the caller is
// cancelled, and gives the reason. By then the connection is closed, and the handlers have been cancelled and
// have returned.
Task<Error> Serve(net::ConnectionPtr connection, Handler handler, Options options = {});

}  // namespace duvu::http2
