#include "client/tarvikvpn/repositories/windowless_start.h"

namespace tarvikvpn {

// A program started without a terminal opens none.
void startWithoutWindow(QProcess&) {}

}  // namespace tarvikvpn
