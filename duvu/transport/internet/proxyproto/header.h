// The PROXY protocol, versions 1 and 2: a header with which a front end says whose connection it passes on.
#pragma once

#include "duvu/common/net/conn/connection.h"

namespace duvu::transport::internet::proxyproto {

// The header in version 1 (text) or else 2 (binary). Unless both ends are IP addresses it names none.
Bytes EncodeHeader(int version, const net::Destination& source, const net::Destination& destination);

// Reads a header of either version, which must be there, and gives the connection under the addresses that it
// names. Inner() leads to the accepted connection.
Task<Result<net::ConnectionPtr>> Accept(net::ConnectionPtr connection);

}  // namespace duvu::transport::internet::proxyproto
