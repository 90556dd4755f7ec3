// Stream settings: the transport, the security layer and the socket options of an inbound or an outbound.
#pragma once

#include "duvu/infra/conf/reality.h"
#include "duvu/infra/conf/socket.h"
#include "duvu/infra/conf/tls.h"
#include "duvu/infra/conf/transports.h"

namespace duvu::transport {
class Config;
}

namespace duvu::infra::conf {

// The settings of every transport, whichever is in use. On its own, it is the document's "transport" section.
struct TransportConfig {
  std::optional<TCPConfig> tcp;
  std::optional<KCPConfig> kcp;
  std::optional<WebSocketConfig> ws;
  std::optional<HTTPConfig> http;
  std::optional<DomainSocketConfig> ds;
  std::optional<QUICConfig> quic;
  std::optional<GRPCConfig> grpc;
  std::optional<GRPCConfig> gun;  // Counts only without `grpc`.
  std::optional<HttpUpgradeConfig> http_upgrade;

  json::Fields Fields();
  Result<transport::Config> Build() const;

  // Takes over the settings that are missing here, except those of QUIC and gRPC.
  void FillFrom(const TransportConfig& section);
};

struct StreamConfig {
  std::optional<std::string> network;
  std::string security;
  TLSConfig tls;
  std::optional<REALITYConfig> reality;
  TransportConfig transports;
  std::optional<SocketConfig> sockopt;

  json::Fields Fields();
  Result<transport::internet::StreamConfig> Build() const;
};

}  // namespace duvu::infra::conf
