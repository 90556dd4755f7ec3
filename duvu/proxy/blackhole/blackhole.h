// The outbound that ends every connection, if so configured after answering "403 Forbidden".
#pragma once

namespace duvu::proxy::blackhole {

void Register();

}  // namespace duvu::proxy::blackhole
