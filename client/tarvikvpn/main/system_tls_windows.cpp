#include <QSslSocket>

#include "client/tarvikvpn/main/system_tls.h"

namespace tarvikvpn {

// The system's own library, which trusts what Windows trusts, whatever other TLS library this Qt carries.
void useSystemTls() { QSslSocket::setActiveBackend("schannel"); }

}  // namespace tarvikvpn
