// The management service that tests routes and reads or pins the choice of a balancer.
#pragma once

namespace duvu::app::router::command {

void Register();

}  // namespace duvu::app::router::command
