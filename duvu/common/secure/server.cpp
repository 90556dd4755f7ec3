/*
 * Keeps the TLS settings of a server in one OpenSSL context and starts connections on it. New
 * builds and configures that shared state; Accept gives a connection its own SSL object and a
 * share of the state. During the handshake OpenSSL calls back into the state for the certificate,
 * the application protocol and the OCSP staple.
 */
#include "duvu/common/secure/server.h"

#include "duvu/common/bytes/cursor.h"
#include "duvu/common/secure/identity.h"
#include "duvu/common/secure/record_connection.h"

namespace duvu::secure {

class Server::State final : public Context {
 public:
  explicit State(ServerOptions options) : Context(TLS_server_method()), options_(std::move(options)) {
    if (options_.prefer_server_cipher_suites) SSL_CTX_set_options(Native(), SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_tlsext_servername_callback(Native(), SelectIdentity);
    // A bare pointer, as for ALPN below; the share of this state that Accept hands to a connection
    // keeps it valid.
    SSL_CTX_set_tlsext_servername_arg(Native(), this);
    SSL_CTX_set_alpn_select_cb(Native(), SelectProtocol, this);
    SSL_CTX_set_tlsext_status_cb(Native(), OfferStaple);
  }

 private:
  static int SelectIdentity(SSL* ssl, int* alert, void* state) {
    const char* asked = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    const std::string_view name = asked ? asked : "";
    const auto identity = static_cast<State*>(state)->options_.select_identity(name);
    if (!identity) {
      // OpenSSL learns only that the callback refused, so the reason is left with the connection.
      RecordConnection::Of(ssl).Refuse(Fail("no certificate for the server name ", name));
      *alert = SSL_AD_UNRECOGNIZED_NAME;
      return SSL_TLSEXT_ERR_ALERT_FATAL;
    }
    if (!identity->PresentOn(ssl)) {
      *alert = SSL_AD_INTERNAL_ERROR;
      return SSL_TLSEXT_ERR_ALERT_FATAL;
    }
    return SSL_TLSEXT_ERR_OK;
  }

  // The server's order decides: own h2, http/1.1 against an offer of http/1.1, h2 gives h2. The
  // result points into the client's offer, which OpenSSL allows. Without a match the handshake
  // goes on with no protocol chosen.
  static int SelectProtocol(SSL*, const uint8_t** chosen, uint8_t* chosen_size, const uint8_t* offer,
                            unsigned offer_size, void* state) {
    for (const std::string& own : static_cast<State*>(state)->options_.alpn) {
      for (ByteCursor offered({offer, offer_size}); !offered.Empty();) {
        const ByteView protocol = offered.TakePrefixed<uint8_t>();
        if (AsText(protocol) != own) continue;
        *chosen = protocol.data();
        *chosen_size = static_cast<uint8_t>(protocol.size());
        return SSL_TLSEXT_ERR_OK;
      }
    }
    return SSL_TLSEXT_ERR_NOACK;
  }

  static int OfferStaple(SSL* ssl, void*) {
    uint8_t* staple = nullptr;
    // The length is -1 when no staple is set; the handshake then continues without one.
    return SSL_get_tlsext_status_ocsp_resp(ssl, &staple) > 0 ? SSL_TLSEXT_ERR_OK : SSL_TLSEXT_ERR_NOACK;
  }

  ServerOptions options_;
};

Result<Server> Server::New(ServerOptions options) {
  Require(options.select_identity != nullptr, "a TLS server needs a way to select its identity");
  // Copied, not moved, because options.protocol is still read below.
  auto state = std::make_shared<State>(options);
  TRY(state->Configure(options.protocol));
  return Server(std::move(state));
}

std::unique_ptr<Connection> Server::Accept(net::ConnectionPtr connection) const {
  SslPtr ssl(SSL_new(state_->Native()));
  SSL_set_accept_state(ssl.get());
  return std::make_unique<RecordConnection>(std::move(connection), state_, std::move(ssl));
}

}  // namespace duvu::secure
