// The core's own DNS client: static hosts first, then the configured name servers one after another, in an
// order that the domain rules choose for each name.
#pragma once

namespace duvu::app::dns {

void Register();

}  // namespace duvu::app::dns
