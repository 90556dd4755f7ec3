// The transport "domainsocket": the configured Unix socket, whatever address is dialled or listened on.
#pragma once

namespace duvu::transport::internet::domainsocket {

void Register();

}  // namespace duvu::transport::internet::domainsocket
