// Hands addresses, most of which come from the service, to the system's browser or mail program.
#pragma once

#include <QString>

namespace tarvikvpn {

// Does nothing for a text that is no absolute URL, or that names a local or network file: the system would
// run it.
void openExternalUrl(const QString& address);

}  // namespace tarvikvpn
