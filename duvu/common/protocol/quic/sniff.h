// Recognises a client's first QUIC packet ("quic") and the server name in it. The keys of an Initial packet
// follow from its header (RFC 9001), so anyone can open it.
#pragma once

#include "duvu/common/protocol/sniff/header.h"

namespace duvu::protocol::quic {

// Looks at the datagram's first packet only.
Result<SniffHeader> SniffQUIC(ByteView datagram);

}  // namespace duvu::protocol::quic
