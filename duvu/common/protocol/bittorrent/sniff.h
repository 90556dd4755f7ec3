// Recognises BitTorrent ("bittorrent"), over TCP and over UDP.
#pragma once

#include "duvu/common/protocol/sniff/header.h"

namespace duvu::protocol::bittorrent {

Result<SniffHeader> SniffBittorrent(ByteView data);
Result<SniffHeader> SniffUTP(ByteView datagram);

}  // namespace duvu::protocol::bittorrent
