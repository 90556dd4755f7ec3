// PEM texts (RFC 7468): labelled blocks of Base64.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duvu/common/bytes/bytes.h"

namespace duvu::protocol::tls::cert {

struct PemBlock {
  std::string type;
  Bytes bytes;
};

// The well-formed blocks of the text, in order; all else is skipped.
std::vector<PemBlock> DecodePem(std::string_view text);

std::string EncodePem(std::string_view type, ByteView bytes);

// The DER bytes of the text's certificate blocks, in order.
std::vector<Bytes> CertificatesInPem(std::string_view text);

}  // namespace duvu::protocol::tls::cert
