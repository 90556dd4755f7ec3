// The client's side of a SOCKS 5 handshake.
#pragma once

#include <string>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/proxy/login.h"

namespace duvu::proxy::socks {

class Account;
using MemoryAccount = Login<Account>;

// Asks for a connection to a TCP target, or for a relay of datagrams for a UDP one, and gives the address
// that the server has bound. Without an account no login is offered. What the server sends next stays in
// `in`.
Task<Result<net::Destination>> ClientHandshake(net::Destination target, const MemoryAccount* account,
                                               buf::BufferedReader& in, buf::Writer& out);

}  // namespace duvu::proxy::socks
