#include "duvu/app/dns/kinds.h"

namespace duvu::app::dns {

// DNS over QUIC is built beside the QUIC client; until then the address is refused.
Result<std::unique_ptr<Server>> NewQUICNameServer(const http::Url&, std::string text, ServerStrategy) {
  return Fail("DNS over QUIC is not available: ", text);
}

}  // namespace duvu::app::dns
