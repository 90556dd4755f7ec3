#include "duvu/transport/internet/tcp/tcp.h"

#include "duvu/common/serial/typed_message.h"
#include "duvu/transport/internet/headers/http/disguise.h"
#include "duvu/transport/internet/headers/noop/config.pb.h"
#include "duvu/transport/internet/socket_dialer.h"
#include "duvu/transport/internet/socket_listener.h"
#include "duvu/transport/internet/tcp/config.pb.h"

namespace duvu::transport::internet::tcp {
namespace {

// None when the connection carries nothing but its data.
Result<std::optional<headers::http::Config>> HeaderOf(const Config& config) {
  const std::string& type = config.header_settings().type();
  if (type.empty() || type == headers::noop::ConnectionConfig::descriptor()->full_name()) return std::nullopt;
  if (type != headers::http::Config::descriptor()->full_name()) {
    return Fail("unsupported TCP header: ", type).AtError();
  }
  return TRY(serial::Open<headers::http::Config>(config.header_settings()));
}

Result<std::unique_ptr<StreamDialer>> NewDialer(const MemoryStreamConfig& stream) {
  const auto header = TRY(HeaderOf(*TRY(stream.Settings<Config>())));
  auto dialer = TRY(SocketDialer::New(stream));
  if (header) return headers::http::Disguise(std::move(dialer), *header);
  return dialer;
}

Result<ListenerPtr> NewListener(const net::Destination& local, const MemoryStreamConfig& stream) {
  const Config* config = TRY(stream.Settings<Config>());
  const auto header = TRY(HeaderOf(*config));
  auto listener = TRY(ListenSockets(local, stream, {.AcceptProxyProtocol = config->accept_proxy_protocol()}));
  if (header) return headers::http::Disguise(std::move(listener), *header);
  return listener;
}

}  // namespace

void Register() { RegisterTransport("tcp", {NewDialer, NewListener}); }

}  // namespace duvu::transport::internet::tcp
