// The icons of the tray and the window.
#pragma once

#include <QIcon>

namespace tarvikvpn {

// "assets/ico/NAME.ico" is drawn from NAME.svg, in the sizes that desktops ask for.
QIcon loadIcon(const QString& assetPath);

}  // namespace tarvikvpn
