#include "duvu/proxy/http/http.h"

#include "duvu/proxy/http/client.h"
#include "duvu/proxy/http/credentials.h"
#include "duvu/proxy/http/server.h"

namespace duvu::proxy::http {

void Register() {
  RegisterConfig<ServerConfig>(Server::New);
  RegisterConfig<ClientConfig>(Client::New);
  RegisterConfig<Account>([](const Context&, const Account& record) {
    return std::make_shared<MemoryAccount>(record.username(), record.password());
  });
}

}  // namespace duvu::proxy::http
