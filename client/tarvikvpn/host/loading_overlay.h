// The busy indicator that covers the window and blocks input. Calls do not nest: one dismiss ends it.
#pragma once

namespace tarvikvpn {

class LoadingOverlay {
 public:
  virtual ~LoadingOverlay() = default;
  virtual void show() = 0;
  virtual void dismiss() = 0;
};

}  // namespace tarvikvpn
