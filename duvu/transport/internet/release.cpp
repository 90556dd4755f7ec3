#include "duvu/transport/internet/release.h"

namespace duvu::transport::internet {
namespace {

IntrusiveList<ReleaseHook>& Hooks() {
  static IntrusiveList<ReleaseHook> hooks;
  return hooks;
}

}  // namespace

ReleaseHook::ReleaseHook(std::function<void()> release) : release_(std::move(release)) {
  Hooks().PushBack(*this);
}

void ReleaserDialerConns() {
  Hooks().ForEach([](ReleaseHook& hook) { hook.release_(); });
}

}  // namespace duvu::transport::internet
