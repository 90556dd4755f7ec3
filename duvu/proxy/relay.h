// Runs the two directions of a connection under its idle timer, as nearly every protocol ends by doing:
//
//   signal::ActivityTimer timer(timeouts.ConnectionIdle);
//   co_return co_await Relay(timer, timeouts, PumpAndClose(conn, *link.Writer, timer),
//                            Pump(*link.Reader, conn, timer));
#pragma once

#include "duvu/common/buf/io.h"
#include "duvu/common/signal/activity_timer.h"
#include "duvu/features/policy/policy.h"

namespace duvu::proxy {

// Once the request is done the timer runs on DownlinkOnly, and once the response is, on UplinkOnly. The first
// failure ends both; the timer's expiry does so with ErrCanceled.
Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Task<Result<>> request,
                     Task<Result<>> response);

// Copies to the end of the stream, keeping the timer alive.
Task<Result<>> Pump(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer);
// The same, and then closes the writer. For a link's writer; closing a connection would end both directions.
Task<Result<>> PumpAndClose(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer);

}  // namespace duvu::proxy
