/*
 * Does the Linux part of socket setup with close-on-exec, the Multipath TCP protocol number and
 * SO_REUSEADDR, which permits binding despite connections in TIME_WAIT.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "duvu/common/net/socket/endpoint.h"

namespace duvu::net {

void KeepFromChildren(SocketHandle socket) { ::fcntl(static_cast<int>(socket), F_SETFD, FD_CLOEXEC); }

int MultipathProtocol() { return IPPROTO_MPTCP; }

void AllowRebinding(SocketHandle socket) {
  const int on = 1;
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

}  // namespace duvu::net
