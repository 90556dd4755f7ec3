// Trojan, as an inbound and as an outbound.
#pragma once

namespace duvu::proxy::trojan {

void Register();

}  // namespace duvu::proxy::trojan
