// Keeps a console program that the app starts, such as the engine, from opening a window of its own. The
// engine is a console program so that its output reaches tests and whoever starts it by hand.
#pragma once

#include <QProcess>

namespace tarvikvpn {

// Before the process is started.
void startWithoutWindow(QProcess& process);

}  // namespace tarvikvpn
