#include "duvu/proxy/relay.h"

#include <array>

#include "duvu/common/buf/copy.h"
#include "duvu/common/task/task.h"

namespace duvu::proxy {
namespace {

Task<Result<>> ThenTimeout(Task<Result<>> direction, signal::ActivityTimer& timer, Duration timeout) {
  CO_TRY(co_await direction);
  timer.SetTimeout(timeout);
  co_return {};
}

}  // namespace

Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Direction request,
                     Direction response) {
  // What follows a direction's copy runs as the copy returns, so that no frame waits around each copy.
  auto finish = [&timer, later = std::array{timeouts.DownlinkOnly, timeouts.UplinkOnly},
                 directions = std::array{request, response}](size_t index, Result<> copied) -> Result<> {
    const Direction& direction = directions[index];
    TRY(Wrap(std::move(copied), direction.Failure));
    if (direction.Then == AfterCopy::CloseWriter) direction.To.Close();
    timer.SetTimeout(later[index]);
    return {};
  };
  return task::RunUntilStopped(timer.Expiry(), std::move(finish),
                               buf::Copy(request.From, request.To, {.UpdateActivity = &timer}),
                               buf::Copy(response.From, response.To, {.UpdateActivity = &timer}));
}

Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Task<Result<>> request,
                     Task<Result<>> response) {
  return timer.CancelAfterInactivity(task::Run(ThenTimeout(std::move(request), timer, timeouts.DownlinkOnly),
                                               ThenTimeout(std::move(response), timer, timeouts.UplinkOnly)));
}

Task<Result<>> Pump(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer) {
  return buf::Copy(from, to, {.UpdateActivity = &timer});
}

Task<Result<>> PumpAndClose(buf::Reader& from, buf::Writer& to, signal::ActivityTimer& timer) {
  CO_TRY(co_await Pump(from, to, timer));
  to.Close();
  co_return {};
}

}  // namespace duvu::proxy
