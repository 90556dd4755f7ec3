// The HTTP/2 transport: each connection is one request, with its body going up and the response's coming
// down.
#pragma once

namespace duvu::transport::internet::http {

void Register();

}  // namespace duvu::transport::internet::http
