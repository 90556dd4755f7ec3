// The policy manager of a configuration that has a policy section.
#pragma once

namespace duvu::app::policy {

void Register();

}  // namespace duvu::app::policy
