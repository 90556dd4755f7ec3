// Chooses the TLS library through which the app's connections go, so that they trust what the system trusts.
#pragma once

namespace tarvikvpn {

// Once, after the application object is made and before the first connection.
void useSystemTls();

}  // namespace tarvikvpn
