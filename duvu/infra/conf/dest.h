// The "dest" of a fallback or of a REALITY server: a port on this host, a host and port, or a local socket.
#pragma once

#include "duvu/infra/conf/json/value.h"

namespace duvu::infra::conf {

// A port number or a text, as text; empty for anything else.
std::string DestText(const json::Value& dest);

// An absolute path, or the "@name" of an abstract socket.
bool IsSocketPath(std::string_view text);

// Puts the loopback address in front of a bare port, and tells whether the result is a host and a port.
bool CompleteHostPort(std::string& dest);

}  // namespace duvu::infra::conf
