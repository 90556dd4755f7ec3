// The security layer "tls". Its connections are secure::Connection; secure::Find gets at one under other
// layers.
#pragma once

namespace duvu::transport::internet::tls {

void Register();

}  // namespace duvu::transport::internet::tls
