#include "duvu/infra/conf/reverse.h"

#include "duvu/app/reverse/config.pb.h"
#include "duvu/infra/conf/records.h"

namespace duvu::infra::conf {

Result<TypedMessage> ReverseConfig::Build() const {
  const auto fill = [](const ReverseEnd& end, auto* record) {
    record->set_tag(end.tag);
    record->set_domain(end.domain);
  };
  app::reverse::Config config;
  for (const ReverseEnd& bridge : bridges) fill(bridge, config.add_bridge_config());
  for (const ReverseEnd& portal : portals) fill(portal, config.add_portal_config());
  return ToTypedMessage(config);
}

}  // namespace duvu::infra::conf
