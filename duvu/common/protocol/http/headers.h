// What a proxy reads from, and takes out of, the header of an HTTP message.
#pragma once

#include <vector>

#include "duvu/common/http/header.h"
#include "duvu/common/net/address.h"

namespace duvu::protocol::http {

// The addresses of the first X-Forwarded-For field, in its order.
std::vector<net::Address> ParseXForwardedFor(const duvu::http::Header& header);

// Removes the fields that concern one connection only.
void RemoveHopByHopHeaders(duvu::http::Header& header);

}  // namespace duvu::protocol::http
