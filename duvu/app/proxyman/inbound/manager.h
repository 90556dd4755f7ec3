// The registry of an instance's inbounds.
#pragma once

namespace duvu::app::proxyman::inbound {

// Enters the creators of the manager and of its handlers.
void Register();

}  // namespace duvu::app::proxyman::inbound
