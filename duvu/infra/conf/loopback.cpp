#include "duvu/infra/conf/loopback.h"

#include "duvu/infra/conf/records.h"
#include "duvu/proxy/loopback/config.pb.h"

namespace duvu::infra::conf {

Result<TypedMessage> LoopbackConfig::Build() const {
  proxy::loopback::Config config;
  config.set_inbound_tag(inbound_tag);
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
