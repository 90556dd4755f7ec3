// Recognises TLS ("tls") and the server name that the client asks for.
#pragma once

#include "duvu/common/protocol/sniff/header.h"

namespace duvu::protocol::tls {

// Looks at the first record only.
Result<SniffHeader> SniffTLS(ByteView data);

// The server name in a ClientHello message that has no record header.
Result<std::string> ReadClientHello(ByteView message);

}  // namespace duvu::protocol::tls
