#include "duvu/proxy/trojan/trojan.h"

#include "duvu/proxy/trojan/client.h"
#include "duvu/proxy/trojan/server.h"

namespace duvu::proxy::trojan {

void Register() {
  RegisterConfig<ServerConfig>(Server::New);
  RegisterConfig<ClientConfig>(Client::New);
  RegisterConfig<Account>([](const Context&, const Account& record) {
    return std::make_shared<MemoryAccount>(record.password());
  });
}

}  // namespace duvu::proxy::trojan
