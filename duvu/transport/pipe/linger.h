// Ends an outbound's work when its client is gone, but not before the client's last bytes have left.
#pragma once

#include "duvu/common/async/cancel.h"
#include "duvu/common/buf/io.h"

namespace duvu::transport::pipe {

// As WithStop, except when `uplink` reads a pipe that is complete: a client that has sent everything may
// leave while the outbound is still dialling or writing, which then gets a limited time to finish by itself.
Task<> WithLingeringStop(StopToken stop, std::shared_ptr<buf::Reader> uplink, Task<> work);

}  // namespace duvu::transport::pipe
