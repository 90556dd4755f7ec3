// The headers of VLESS, which adds no encryption of its own.
//
//   request:   version, user id, addons, command, and unless that is mux, the port and address
//   response:  version, addons
//
// The addons are a length byte and an Addons record.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/headers.h"
#include "duvu/proxy/vless/account.h"
#include "duvu/proxy/vless/flow/flow.h"

namespace duvu::proxy::vless::encoding {

inline constexpr uint8_t kVersion = 0;
inline constexpr std::array<uint8_t, 2> kResponseHeader{kVersion, 0};

struct Request : protocol::RequestHeader {
  // The user must have a VLESS account.
  const MemoryAccount& Account() const { return *User->AccountAs<MemoryAccount>(); }
  bool UsesVision() const { return Flow == kVisionFlow; }

  // From the addons. Only the Vision flow is ever sent.
  std::string Flow;
};

// After these two, and no others, nothing has been taken from the reader, so the stream can still fall back.
inline const Error ErrInvalidVersion = Fail("invalid request version");
inline const Error ErrInvalidUser = Fail("invalid request user id");

Result<Bytes> EncodeRequestHeader(const Request& request);
// Only a stream without a single byte ends with ErrEOF.
Task<Result<Request>> DecodeRequestHeader(buf::BufferedReader& in, const Validator& users);

Task<Result<>> DecodeResponseHeader(buf::BufferedReader& in);

}  // namespace duvu::proxy::vless::encoding
