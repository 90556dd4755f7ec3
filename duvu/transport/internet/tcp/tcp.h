// The transport "tcp": the stream as it is, on a socket and under the security layer.
#pragma once

namespace duvu::transport::internet::tcp {

void Register();

}  // namespace duvu::transport::internet::tcp
