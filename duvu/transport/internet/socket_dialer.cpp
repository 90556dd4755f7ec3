#include "duvu/transport/internet/socket_dialer.h"

#include "duvu/transport/internet/system_dialer.h"

namespace duvu::transport::internet {

Result<std::unique_ptr<SocketDialer>> SocketDialer::New(const MemoryStreamConfig& stream, Alpn alpn) {
  auto dialer = std::make_unique<SocketDialer>();
  dialer->socket_settings_ = stream.SocketSettings;
  dialer->security_ = TRY(NewSecurityClient(stream, std::move(alpn)));
  return dialer;
}

Task<Result<net::ConnectionPtr>> SocketDialer::Dial(Context ctx, net::Destination destination) {
  std::string name = ServerName();
  if (name.empty()) name = destination.Address.Host();
  return DialAs(std::move(ctx), std::move(destination), std::move(name));
}

Task<Result<net::ConnectionPtr>> SocketDialer::DialAs(Context ctx, net::Destination destination,
                                                      std::string server_name) {
  auto connection =
      CO_TRY(co_await DialSystem(std::move(ctx), std::move(destination), socket_settings_.get()));
  if (!security_) co_return connection;
  co_return co_await security_->Connect(std::move(connection), std::move(server_name));
}

}  // namespace duvu::transport::internet
