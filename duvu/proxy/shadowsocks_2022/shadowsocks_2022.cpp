#include "duvu/proxy/shadowsocks_2022/shadowsocks_2022.h"

#include "duvu/proxy/shadowsocks_2022/account.h"
#include "duvu/proxy/shadowsocks_2022/inbound.h"
#include "duvu/proxy/shadowsocks_2022/outbound.h"

namespace duvu::proxy::shadowsocks_2022 {

void Register() {
  RegisterConfig<ServerConfig>(SingleUserServer::New);
  RegisterConfig<MultiUserServerConfig>(MultiUserServer::New);
  RegisterConfig<RelayServerConfig>(RelayServer::New);
  RegisterConfig<ClientConfig>(Client::New);
  RegisterConfig<User>([](const Context&, const User& record) {
    return std::make_shared<MemoryAccount>(record.key(), record.email(), record.level());
  });
}

}  // namespace duvu::proxy::shadowsocks_2022
