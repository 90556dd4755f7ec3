#include "duvu/common/net/socket/endpoint.h"

namespace duvu::net {

void KeepFromChildren(SocketHandle socket) {
  ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

int MultipathProtocol() { return 0; }

// Windows allows it anyway, and its SO_REUSEADDR would let another program take the port over.
void AllowRebinding(SocketHandle) {}

}  // namespace duvu::net
