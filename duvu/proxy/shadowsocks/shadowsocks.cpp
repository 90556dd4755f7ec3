#include "duvu/proxy/shadowsocks/shadowsocks.h"

#include "duvu/proxy/shadowsocks/client.h"
#include "duvu/proxy/shadowsocks/server.h"

namespace duvu::proxy::shadowsocks {

void Register() {
  RegisterConfig<ServerConfig>(Server::New);
  RegisterConfig<ClientConfig>(Client::New);
  RegisterConfig<Account>([](const Context&, const Account& record) { return MemoryAccount::New(record); });
}

}  // namespace duvu::proxy::shadowsocks
