// The busy indicator that covers the window and blocks input, and the toast over it. Calls do not nest: one
// dismiss ends it.
#pragma once

class QString;

namespace tarvikvpn {

class LoadingOverlay {
 public:
  virtual ~LoadingOverlay() = default;
  virtual void show() = 0;
  virtual void dismiss() = 0;
  // Replaces the toast that is showing.
  virtual void showToast(const QString& message) = 0;
};

}  // namespace tarvikvpn
