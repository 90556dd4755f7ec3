// The server's side of a UDP request.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/proxy/proxy.h"

namespace duvu::proxy::trojan {

// Dispatches the frames of `in`, and writes the answers to `out`, until the client's stream ends. With `cone`
// all datagrams share the link of the first; without, each destination gets its own.
Task<Result<>> HandleUDPPayload(Context ctx, buf::BufferedReader& in, buf::Writer& out,
                                Dispatcher& dispatcher, bool cone);

}  // namespace duvu::proxy::trojan
