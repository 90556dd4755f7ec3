// Reads a record from bytes that come from outside: a peer, a downloaded file, a configuration.
#pragma once

#include <string_view>

#include <google/protobuf/message.h>

namespace duvu::serial {

// False for bytes that are not a record of this type. Protobuf would also print its own complaint about them
// (text that is not UTF-8, say) on standard error, past our log, once for every message a peer sends; the
// caller reports the failure instead.
bool ParseQuietly(google::protobuf::Message& record, std::string_view bytes);

}  // namespace duvu::serial
