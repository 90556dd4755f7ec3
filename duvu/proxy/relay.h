// Runs the two directions of a connection under its idle timer, as nearly every protocol ends by doing:
//
//   signal::ActivityTimer timer(timeouts.ConnectionIdle);
//   co_return co_await Relay(timer, timeouts, {conn, *link.Writer, "failed to send", AfterCopy::CloseWriter},
//                            {*link.Reader, conn, "failed to receive"});
#pragma once

#include "duvu/common/buf/io.h"
#include "duvu/common/errors/errors.h"
#include "duvu/common/signal/activity_timer.h"
#include "duvu/features/policy/policy.h"

namespace duvu::proxy {

// Once the request is done the timer runs on DownlinkOnly, and once the response is, on UplinkOnly. The first
// failure ends both; the timer's expiry does so with ErrCanceled.
Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Task<Result<>> request,
                     Task<Result<>> response);

// One direction of a connection, copied to the end of the stream. A link's writer is closed at the end; a
// connection is not, since that would end both directions.
enum class AfterCopy : bool { LeaveOpen, CloseWriter };
struct Direction {
  buf::Reader& From;
  buf::Writer& To;
  // The text of the error that a failure becomes the cause of.
  MessageStart Failure;
  AfterCopy Then = AfterCopy::LeaveOpen;
};

// The same for two plain directions. Each is the copy loop alone, and what follows it runs as it returns,
// because an idle connection keeps every frame of both directions while it waits.
Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Direction request,
                     Direction response);

// Copies to the end of the stream, keeping the timer alive.
Task<Result<>> Pump(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer);
// The same, and then closes the writer. For a link's writer; closing a connection would end both directions.
Task<Result<>> PumpAndClose(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer);

}  // namespace duvu::proxy
