#include "duvu/common/mux/marker.h"

namespace duvu::mux {

const net::Address& MarkerAddress() {
  static const net::Address address = net::DomainAddress(DUVU_MUX_DOMAIN);
  return address;
}

}  // namespace duvu::mux
