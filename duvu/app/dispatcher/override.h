// Replaces a connection's target by the name that it is really meant for, as its inbound's settings allow.
#pragma once

#include "duvu/common/session/session.h"
#include "duvu/features/dns/dns.h"
#include "duvu/transport/link.h"

namespace duvu::app::dispatcher {

// Notes the protocol in the context's Content record, and the name in its Outbound record. The name comes
// from the fake DNS engine, if there is one, or from the link's first bytes.
Task<> SniffAndOverride(const Context& ctx, transport::Link& link, features::dns::FakeDNSEngine* fake_dns);

}  // namespace duvu::app::dispatcher
