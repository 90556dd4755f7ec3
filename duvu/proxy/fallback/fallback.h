// Hands a connection that does not speak an inbound's protocol to another server, from its first byte, so
// that to anyone who probes the port the inbound is that server.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/net/conn/connection.h"
#include "duvu/common/session/session.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/fallback/table.h"

namespace duvu::proxy::fallback {

// `in` reads `conn`, and still holds all of the first read. `cause` is why the protocol refused it. The error
// carries the `path` of that protocol.
Task<Result<>> Serve(const Context& ctx, const Table& table, features::policy::Timeout timeouts,
                     net::Connection& conn, buf::BufferedReader& in, Error cause, std::string path);

}  // namespace duvu::proxy::fallback
