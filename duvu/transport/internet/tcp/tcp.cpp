#include "duvu/transport/internet/tcp/tcp.h"

#include "duvu/transport/internet/headers/noop/config.pb.h"
#include "duvu/transport/internet/socket_dialer.h"
#include "duvu/transport/internet/socket_listener.h"
#include "duvu/transport/internet/tcp/config.pb.h"

namespace duvu::transport::internet::tcp {
namespace {

Result<const Config*> CheckedSettings(const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  const std::string& header = config->header_settings().type();
  if (!header.empty() && header != headers::noop::ConnectionConfig::descriptor()->full_name()) {
    return Fail("unsupported TCP header: ", header).AtError();
  }
  return config;
}

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  TRY(CheckedSettings(stream));
  return SocketDialer::New(stream);
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(CheckedSettings(stream));
  return ListenSockets(local, stream, {.AcceptProxyProtocol = config->accept_proxy_protocol()});
}

}  // namespace

void Register() { RegisterTransport("tcp", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::tcp
