// The management service that adds, removes and alters the handlers of a running core.
#pragma once

namespace duvu::app::proxyman::command {

void Register();

}  // namespace duvu::app::proxyman::command
