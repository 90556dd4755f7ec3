#include "duvu/infra/conf/dokodemo.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/dokodemo/config.pb.h"

namespace duvu::infra::conf {

json::Fields DokodemoConfig::Fields() {
  return {{"address", address},
          {"port", port},
          {"network", network},
          {"timeout", timeout},
          {"followRedirect", follow_redirect},
          {"userLevel", user_level}};
}

Result<TypedMessage> DokodemoConfig::Build() const {
  proxy::dokodemo::Config config;
  if (address) *config.mutable_address() = address->Build();
  config.set_port(port);
  AddAll(config.mutable_networks(), BuildNetworks(network));
  config.set_timeout(timeout);
  config.set_follow_redirect(follow_redirect);
  config.set_user_level(user_level);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
