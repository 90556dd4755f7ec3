// Turns socket settings into the like-named options of the system. A setting that the system has no option
// for is skipped.
#pragma once

#include "duvu/common/net/socket/socket.h"

namespace duvu::transport::internet {

class SocketConfig;

// Accepted sockets inherit the options of their listener.
enum class SocketRole { Dialing, Listening };

// None without settings, which otherwise must outlive it. The mark and the interface decide which way traffic
// goes, so their failure is the socket's; that of any other option is only logged.
net::PrepareSocket SocketOptions(const SocketConfig* settings, SocketRole role);

}  // namespace duvu::transport::internet
