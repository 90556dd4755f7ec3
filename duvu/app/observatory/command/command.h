// The management service that hands out the observatory's results.
#pragma once

namespace duvu::app::observatory::command {

void Register();

}  // namespace duvu::app::observatory::command
