// Split routing by app. The desktop offers no way to switch it on; the service can only switch it off.
#pragma once

#include "client/common/state_holder.h"
#include "client/ostrel_api/model/account.h"

namespace tarvikvpn {

struct SplitState {
  bool enabled = false;
  std::optional<QStringList> selected;  // Package names.

  // No app bypasses the tunnel on a desktop.
  QStringList bypassApps() const { return {}; }
  bool operator==(const SplitState&) const = default;
};

class SplitCubit : public StateHolder<SplitState> {
 public:
  explicit SplitCubit(SplitState initial = {}) : StateHolder(std::move(initial)) {}

  void updateSplitConfig(const api::UserPermissions& split) {
    if (split.available == false || split.visible == false) set(&SplitState::enabled, false);
  }
};

}  // namespace tarvikvpn
