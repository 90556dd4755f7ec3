// The envelope of a request header, sealed under the user's command key:
//
//   auth id:16  [length:2]  nonce:8  [header]
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/proxy/vmess/aead/auth_id.h"

namespace duvu::proxy::vmess::aead {

Bytes SealVMessAEADHeader(const Key& cmd_key, ByteView header);

struct OpenedHeader {
  // An error when it does not authenticate.
  Result<Bytes> Header;
  size_t BytesRead = 0;
};

// Reads on from behind the auth ID. Fails only when the stream does.
Task<Result<OpenedHeader>> OpenVMessAEADHeader(Key cmd_key, AuthID id, buf::BufferedReader& in);

}  // namespace duvu::proxy::vmess::aead
