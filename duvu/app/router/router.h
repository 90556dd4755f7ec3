// Names the outbound of every connection: the first rule whose conditions all hold decides, by itself or
// through a balancer.
#pragma once

namespace duvu::app::router {

void Register();

}  // namespace duvu::app::router
