// The one command that a response header can carry:
//
//   id:1  length:1  checksum:4  host-length:1  host  port:2  uuid:16  zero:2  level:1  minutes:1
#pragma once

#include "duvu/common/protocol/headers.h"

namespace duvu::proxy::vmess::encoding {

Result<Bytes> MarshalCommand(const protocol::CommandSwitchAccount& command);

// `data` is what follows the length.
Result<protocol::CommandSwitchAccount> UnmarshalCommand(uint8_t id, ByteView data);

}  // namespace duvu::proxy::vmess::encoding
