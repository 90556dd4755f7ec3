// What the core knows about one connection. The records are shared: every copy of a Context sees the same
// ones, so whoever starts a connection of its own from another's context gives it fresh records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duvu/common/async/cancel.h"
#include "duvu/common/log/log.h"
#include "duvu/common/net/destination.h"

namespace duvu {
namespace core {
class Instance;
}
namespace protocol {
struct MemoryUser;
}

namespace session {

// Names a connection in the log. Never 0, which means none.
uint32_t NewID();

struct Inbound {
  // The peer, and the local address that it arrived at.
  net::Destination Source;
  net::Destination Gateway;
  // Of the handler, and of its protocol.
  std::string Tag;
  std::string Name;
  // None for anonymous protocols.
  std::shared_ptr<const protocol::MemoryUser> User;
};

struct Outbound {
  // As first dispatched; where the outbound connects; and, when valid, what routing looks at instead.
  net::Destination OriginalTarget;
  net::Destination Target;
  net::Destination RouteTarget;
  // The local address to send from.
  std::optional<net::Address> Gateway;
  // Of the protocol.
  std::string Name;
};

struct SniffingRequest {
  std::vector<std::string> ExcludeForDomain;
  std::vector<std::string> OverrideDestinationForProtocol;
  bool Enabled = false;
  bool MetadataOnly = false;
  bool RouteOnly = false;
};

struct Content {
  void SetAttribute(std::string name, std::string value) { Attributes[std::move(name)] = std::move(value); }
  // Empty when it is missing.
  std::string Attribute(std::string_view name) const;

  // Sniffed or declared.
  std::string Protocol;
  session::SniffingRequest SniffingRequest;
  std::map<std::string, std::string, std::less<>> Attributes;
  // Routing this connection must not cause a DNS look-up.
  bool SkipDNSResolve = false;
};

struct Sockopt {
  int32_t Mark = 0;
};

}  // namespace session

// Travels with a connection from its inbound to its dialer. To change a field for those below, copy it.
struct Context {
  core::Instance* Instance = nullptr;
  // Whether one UDP source keeps one link for all its destinations.
  bool Cone = false;

  // Stops when whoever began the connection is done with it. Work that is handed to another owner, as the
  // dispatcher hands it to an outbound, runs WithStop of this, unless the context is TimeoutOnly.
  StopToken Stop;
  bool TimeoutOnly = false;

  uint32_t ID = 0;
  std::shared_ptr<session::Inbound> Inbound;
  std::shared_ptr<session::Outbound> Outbound;
  std::shared_ptr<session::Content> Content;
  std::optional<session::Sockopt> Sockopt;

  // Set by the inbound protocol; the dispatcher completes and writes it.
  std::shared_ptr<log::AccessMessage> Access;
  // How many bytes the connection's pipes may hold, from the user's policy. Negative: any number.
  std::optional<int32_t> BufferPolicy;
  // Unless Unknown, the only network that requests inside this connection may use.
  net::Network AllowedNetwork = net::Network::Unknown;
  // How often the loopback outbound has handed the connection back to the router.
  int LoopbackPasses = 0;
  // Told why the outbound failed. It may be called after the originator is gone.
  std::shared_ptr<std::function<void(const Error&)>> ErrorTracker;
};

namespace session {

// The outbound that must carry the connection, past the router; empty for none.
std::string GetForcedOutboundTag(const Context& ctx);
// Writes into the shared Content record, which it makes when there is none.
void SetForcedOutboundTag(Context& ctx, std::string tag);

void SubmitOutboundErrorToOriginator(const Context& ctx, const Error& error);

// For a connection inside another: a fresh Outbound record, and copies of the Inbound and Content records.
Context WithOwnRecords(Context ctx);

}  // namespace session
}  // namespace duvu
