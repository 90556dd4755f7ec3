// The management service that opens the logs anew.
#pragma once

namespace duvu::app::log::command {

void Register();

}  // namespace duvu::app::log::command
