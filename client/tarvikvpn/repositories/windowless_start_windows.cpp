#include <qt_windows.h>

#include "client/tarvikvpn/repositories/windowless_start.h"

namespace tarvikvpn {

void startWithoutWindow(QProcess& process) {
  process.setCreateProcessArgumentsModifier(
      [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
}

}  // namespace tarvikvpn
