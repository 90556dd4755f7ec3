// The dialling side of a transport that speaks one version of HTTP. Copies are cheap.
#pragma once

#include "duvu/transport/internet/socket_dialer.h"

namespace duvu::transport::internet::web {

inline constexpr char kHttp1Alpn[] = "http/1.1";

class OriginDialer {
 public:
  static Result<OriginDialer> New(const MemoryStreamConfig& stream, std::string alpn);

  // Fails when the security layer agrees on another protocol.
  Task<Result<net::ConnectionPtr>> Dial(Context ctx, net::Destination destination) const;

  // The configured host, or else the name that the security layer asks for, or else the destination.
  std::string Authority(std::string_view configured, const net::Destination& destination) const;
  std::string Scheme() const { return sockets_->Secure() ? "https" : "http"; }

 private:
  std::shared_ptr<SocketDialer> sockets_;
  std::string alpn_;
};

}  // namespace duvu::transport::internet::web
