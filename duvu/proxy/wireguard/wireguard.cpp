/*
 * Lets one config type serve both directions: the registered factory builds a Handler when
 * is_client is set, and a Server otherwise.
 */
#include "duvu/proxy/wireguard/wireguard.h"

#include "duvu/proxy/wireguard/client.h"
#include "duvu/proxy/wireguard/server.h"

namespace duvu::proxy::wireguard {

void Register() {
  RegisterConfig<DeviceConfig>(
      [](const Context& ctx, const DeviceConfig& config) -> Result<std::shared_ptr<Object>> {
        if (config.is_client()) return Handler::New(ctx, config);
        return Server::New(ctx, config);
      });
}

}  // namespace duvu::proxy::wireguard
