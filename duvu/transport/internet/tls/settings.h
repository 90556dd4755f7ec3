// Reads the TLS settings record as the options of a client or a server.
#pragma once

#include "duvu/common/errors/errors.h"
#include "duvu/common/secure/options.h"

namespace duvu::transport::internet::tls {

class Config;

Result<secure::ClientOptions> ClientOptionsOf(const Config& config);

// Without `alpn` and `select_identity`, which NextProtocols and a CertificateStore provide.
Result<secure::ServerOptions> ServerOptionsOf(const Config& config);

// The record's application protocols; else the transport's; else the fingerprint's; else "h2" and "http/1.1".
std::vector<std::string> NextProtocols(const Config& config, std::vector<std::string> of_transport = {});

// The text to put in "pinnedPeerCertificateChainSha256" for a server that sends this chain.
std::string CalculatePEMCertChainSHA256Hash(std::string_view chain_pem);

}  // namespace duvu::transport::internet::tls
