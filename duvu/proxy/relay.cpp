#include "duvu/proxy/relay.h"

#include "duvu/common/buf/copy.h"
#include "duvu/common/task/task.h"

namespace duvu::proxy {
namespace {

Task<Result<>> ThenTimeout(Task<Result<>> direction, signal::ActivityTimer& timer, Duration timeout) {
  CO_TRY(co_await direction);
  timer.SetTimeout(timeout);
  co_return {};
}

Task<Result<>> Transfer(Direction direction, signal::ActivityTimer& timer, Duration timeout) {
  CO_TRY(
      Wrap(co_await buf::Copy(direction.From, direction.To, {.UpdateActivity = &timer}), direction.Failure));
  if (direction.Then == AfterCopy::CloseWriter) direction.To.Close();
  timer.SetTimeout(timeout);
  co_return {};
}

}  // namespace

Task<Result<>> Relay(signal::ActivityTimer& timer, features::policy::Timeout timeouts, Direction request,
                     Direction response) {
  return task::RunUntilStopped(timer.Expiry(), Transfer(request, timer, timeouts.DownlinkOnly),
                               Transfer(response, timer, timeouts.UplinkOnly));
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
