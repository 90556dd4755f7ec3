// Fetches the OCSP response (RFC 6960) that a TLS server staples to its certificate.
#pragma once

#include <vector>

#include "duvu/common/async/task.h"
#include "duvu/common/bytes/bytes.h"

namespace duvu::ocsp {

// The chain is in DER, leaf first; the issuer is downloaded when it is not there. The response comes back as
// the responder sent it: judging it is the business of the TLS client. The caller sets the time limit.
Task<Result<Bytes>> GetOCSPForCert(std::vector<Bytes> chain);

}  // namespace duvu::ocsp
