#include "duvu/transport/internet/web/origin.h"

#include "duvu/common/secure/connection.h"

namespace duvu::transport::internet::web {

Result<OriginDialer> OriginDialer::New(const MemoryStreamConfig& stream, std::string alpn) {
  OriginDialer dialer;
  dialer.sockets_ = TRY(SocketDialer::New(stream, {alpn}));
  dialer.alpn_ = std::move(alpn);
  return dialer;
}

Task<Result<net::ConnectionPtr>> OriginDialer::Dial(Context ctx, net::Destination destination) const {
  net::ConnectionPtr connection = CO_TRY(co_await sockets_->Dial(std::move(ctx), std::move(destination)));
  const secure::Connection* security = secure::Find(*connection);
  const std::string agreed = security ? security->State().NegotiatedProtocol : "";
  if (!agreed.empty() && agreed != alpn_) {
    co_return Fail("the transport needs ", alpn_, ", but ALPN agreed on ", agreed).AtWarning();
  }
  co_return connection;
}

std::string OriginDialer::Authority(std::string_view configured, const net::Destination& destination) const {
  if (!configured.empty()) return std::string(configured);
  if (std::string name = sockets_->ServerName(); !name.empty()) return name;
  if (destination.Network == net::Network::UNIX) return "localhost";
  const bool usual_port = destination.Port == (sockets_->Secure() ? 443 : 80);
  return usual_port ? destination.Address.String() : destination.NetAddr();
}

}  // namespace duvu::transport::internet::web
