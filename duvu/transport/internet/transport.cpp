#include "duvu/transport/internet/transport.h"

#include <map>

namespace duvu::transport::internet {
namespace {

std::map<std::string, Transport>& Transports() {
  static std::map<std::string, Transport> transports;
  return transports;
}

Result<const Transport*> Find(const std::string& name) {
  const auto found = Transports().find(name);
  if (found == Transports().end()) return Fail("unsupported transport: ", name).AtError();
  return &found->second;
}

}  // namespace

void RegisterTransport(const std::string& name, Transport transport) {
  Require(Transports().emplace(name, std::move(transport)).second, "a transport is registered once");
}

Result<std::unique_ptr<StreamDialer>> NewStreamDialer(const MemoryStreamConfig& stream) {
  return TRY(Find(stream.ProtocolName))->NewDialer(stream);
}

Result<ListenerPtr> Listen(const net::Destination& local, const MemoryStreamConfig& stream) {
  return TRY(Find(stream.ProtocolName))->Listen(local, stream);
}

}  // namespace duvu::transport::internet
