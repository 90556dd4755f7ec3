// The dispatcher: sniffs each connection, asks the router about it, and runs the outbound that it is given
// to.
#pragma once

namespace duvu::app::dispatcher {

void Register();

}  // namespace duvu::app::dispatcher
