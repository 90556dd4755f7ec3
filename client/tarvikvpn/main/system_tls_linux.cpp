#include "client/tarvikvpn/main/system_tls.h"

namespace tarvikvpn {

// Qt's OpenSSL backend reads the distribution's roots already.
void useSystemTls() {}

}  // namespace tarvikvpn
