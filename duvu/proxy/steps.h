// Steps that most protocols take on the way to relaying. Errors carry the path of the protocol that calls.
#pragma once

#include "duvu/common/protocol/server_spec.h"
#include "duvu/features/policy/policy.h"
#include "duvu/proxy/proxy.h"

namespace duvu::proxy {

// The level's policy. At level 0, a protocol's own time-out in seconds, unless 0, replaces the idle time.
features::policy::Session PolicyWithTimeout(const features::policy::Manager& policies, uint32_t level,
                                            uint32_t timeout_seconds);

// A user without an account, for inbounds that only need a level and perhaps a name.
protocol::UserPtr AnonymousUser(uint32_t level, std::string email = {});

// The access record for the context of an accepted request, and the line for a refused one.
std::shared_ptr<log::AccessMessage> Accepted(const net::Destination& from, const net::Destination& to,
                                             std::string email = {});
void RecordRejected(const net::Destination& from, const Error& reason);

// For a user who has logged in over a stream from `from`: records and logs the request, sets the level's
// buffer, and opens the target.
struct OpenedStream {
  features::policy::Session Policy;
  transport::Link Link;
};
Result<OpenedStream> OpenForUser(Context& ctx, const features::policy::Manager& policies,
                                 const net::Destination& from, const net::Destination& target,
                                 const protocol::UserPtr& user, Dispatcher& dispatcher);

// Puts the protocol's name into the context's Outbound record, and gives its target.
Result<net::Destination> BeginOutbound(const Context& ctx, std::string_view name,
                                       MessageStart when_missing = "target not specified.");

struct ServerConnection {
  std::shared_ptr<protocol::ServerSpec> Server;
  net::ConnectionPtr Conn;
};

// Dials the list's servers in turn, up to five times, with pauses that grow by `step`.
Task<Result<ServerConnection>> DialServer(const Context& ctx, protocol::ServerList& servers, Dialer& dialer,
                                          Duration step = 100ms, net::Network network = net::Network::TCP);

// DialServer with the outbounds' failure text and log line. Without `network` it dials TCP, as an outbound
// that carries every target over one stream does; with it, the log line names it.
Task<Result<ServerConnection>> ReachServer(const Context& ctx, const net::Destination& target,
                                           protocol::ServerList& servers, Dialer& dialer,
                                           Duration step = 100ms,
                                           std::optional<net::Network> network = std::nullopt);

// Makes the task's failure the cause of an error with this text, which must be a literal.
Task<Result<>> Described(Task<Result<>> task, MessageStart failure);

}  // namespace duvu::proxy
