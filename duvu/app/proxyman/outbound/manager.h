// The registry of an instance's outbounds. The first one that is ever added is the default.
#pragma once

namespace duvu::app::proxyman::outbound {

// Enters the creators of the manager and of its handlers.
void Register();

}  // namespace duvu::app::proxyman::outbound
