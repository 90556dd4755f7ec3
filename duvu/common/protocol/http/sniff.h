// Recognises an HTTP/1 request ("http1") and the host that it is for.
#pragma once

#include "duvu/common/protocol/sniff/header.h"

namespace duvu::protocol::http {

Result<SniffHeader> SniffHTTP(ByteView data);

}  // namespace duvu::protocol::http
