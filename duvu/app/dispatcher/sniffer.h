// Finds out from a connection's first bytes which protocol it speaks, and to which name.
#pragma once

#include "duvu/common/protocol/sniff/header.h"
#include "duvu/transport/link.h"

namespace duvu::app::dispatcher {

using SniffResult = protocol::SniffHeader;

// Waits briefly for data. What it reads is not lost: it replaces the link's reader by one that serves it
// first.
Task<Result<SniffResult>> Sniff(transport::Link& link, net::Network network);

}  // namespace duvu::app::dispatcher
