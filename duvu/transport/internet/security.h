// The registry of security layers, which lie between a socket and its transport. The connections that a
// client or a server gives may outlive it.
#pragma once

#include <vector>

#include "duvu/common/net/conn/connection.h"
#include "duvu/transport/internet/memory_settings.h"

namespace duvu::transport::internet {

// The application protocols that a transport speaks. Those of the security record take precedence.
using Alpn = std::vector<std::string>;

class SecurityClient {
 public:
  virtual ~SecurityClient() = default;
  // The configured name of the server; empty for none.
  virtual std::string ServerName() const = 0;
  // Runs the handshake. The name is a host name or a bare IP address.
  virtual Task<Result<net::ConnectionPtr>> Connect(net::ConnectionPtr connection,
                                                   std::string server_name) = 0;
};

class SecurityServer {
 public:
  virtual ~SecurityServer() = default;
  // Does not wait: the handshake runs with the first read or write.
  virtual net::ConnectionPtr Accept(net::ConnectionPtr connection) = 0;
};

// Both get a record of the layer's type, which lives only as long as the call.
struct SecurityLayer {
  std::function<Result<std::unique_ptr<SecurityClient>>(const google::protobuf::Message&, Alpn)> NewClient;
  std::function<Result<std::unique_ptr<SecurityServer>>(const google::protobuf::Message&, Alpn)> NewServer;
};

// Under the full name of its record's type. A second layer for one type ends the process.
void RegisterSecurity(const std::string& type, SecurityLayer layer);

// None when the settings ask for no security; an error when they ask for a layer that this core does not
// have.
Result<std::unique_ptr<SecurityClient>> NewSecurityClient(const MemoryStreamConfig& stream, Alpn alpn);
Result<std::unique_ptr<SecurityServer>> NewSecurityServer(const MemoryStreamConfig& stream, Alpn alpn);

}  // namespace duvu::transport::internet
