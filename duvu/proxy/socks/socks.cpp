/*
 * Registers the factories that turn the server, client and account configs into an inbound, an
 * outbound and a login.
 */
#include "duvu/proxy/socks/socks.h"

#include "duvu/proxy/socks/client.h"
#include "duvu/proxy/socks/server.h"

namespace duvu::proxy::socks {

void Register() {
  RegisterConfig<ServerConfig>(Server::New);
  RegisterConfig<ClientConfig>(Client::New);
  RegisterConfig<Account>([](const Context&, const Account& record) {
    return std::make_shared<MemoryAccount>(record.username(), record.password());
  });
}

}  // namespace duvu::proxy::socks
