// OpenSSL's state for one end's settings, shared by all its connections. For this folder only.
#pragma once

#include <openssl/ssl.h>

#include "duvu/common/crypto/openssl/handles.h"
#include "duvu/common/platform/file/file.h"
#include "duvu/common/secure/options.h"

namespace duvu::secure {

using SslPtr = openssl::Owned<SSL, SSL_free>;

// OpenSSL's callbacks find their way back to it, so every connection keeps it alive.
class Context {
 public:
  static Context& Of(const SSL* ssl) {
    return *static_cast<Context*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
  }

  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Result<> Configure(const ProtocolOptions& options);
  SSL_CTX* Native() const { return native_.get(); }

 protected:
  explicit Context(const SSL_METHOD* method);
  ~Context() = default;

 private:
  Result<> SetCipherSuites(const std::vector<std::string>& names);
  Result<> LogKeysTo(const std::string& path);

  openssl::Owned<SSL_CTX, SSL_CTX_free> native_;
  platform::File key_log_;
};

// A list of application protocols as ALPN carries it.
Result<Bytes> EncodeAlpn(std::span<const std::string> protocols);

}  // namespace duvu::secure
