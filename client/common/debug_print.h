// The development log, silent unless QT_LOGGING_RULES holds "tarvik.debug=true". Never hand it a secret.
#pragma once

#include <QString>

namespace tarvikvpn {

void debugPrint(const QString& line);

}  // namespace tarvikvpn
