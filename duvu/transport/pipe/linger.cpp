#include "duvu/transport/pipe/linger.h"

#include "duvu/transport/pipe/pipe.h"

namespace duvu::transport::pipe {
namespace {

constexpr Duration kLinger = 60s;

class Linger final : public CancelListener {
 public:
  Linger(CancelScope& scope, const buf::Reader& uplink)
      : uplink_(uplink), scope_(scope), timer_([&scope] { scope.Cancel(); }) {}

  void OnCancel(const Error& reason) override {
    if (IsComplete(uplink_)) {
      timer_.Start(kLinger);
    } else {
      scope_.Cancel(reason);
    }
  }

 private:
  const buf::Reader& uplink_;
  CancelScope& scope_;
  Timer timer_;
};

}  // namespace

Task<> WithLingeringStop(StopToken stop, std::shared_ptr<buf::Reader> uplink, Task<> work) {
  CancelScope scope(co_await CurrentScope{});
  Linger linger(scope, *uplink);
  if (stop) stop->Listen(linger);
  co_await work.In(scope);
}

}  // namespace duvu::transport::pipe
