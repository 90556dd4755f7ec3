// The two bodies of a connection. The request header's options and security type say how both are framed,
// sealed, masked and padded.
#pragma once

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/headers.h"
#include "duvu/proxy/vmess/aead/kdf.h"

namespace duvu::proxy::vmess::encoding {

// Without it, a body of security NONE is the bare stream.
inline constexpr uint8_t RequestOptionChunkStream = 0x01;
// Each length field is masked from a SHAKE128 stream.
inline constexpr uint8_t RequestOptionChunkMasking = 0x04;
// Each chunk is padded, by a length from the same stream.
inline constexpr uint8_t RequestOptionGlobalPadding = 0x08;
// Each length field is sealed instead.
inline constexpr uint8_t RequestOptionAuthenticatedLength = 0x10;

enum class Direction { Request, Response };

struct BodyKeys {
  // The response's follow from the request's.
  BodyKeys For(Direction direction) const;

  aead::Key Key{};
  aead::Key IV{};
};

// `keys` are those of the request. Both borrow the stream; the writer ends the body when it is given no data.
Result<std::shared_ptr<buf::Writer>> EncodeBody(const protocol::RequestHeader& request, const BodyKeys& keys,
                                                Direction direction, buf::Writer& out);
Result<std::shared_ptr<buf::Reader>> DecodeBody(const protocol::RequestHeader& request, const BodyKeys& keys,
                                                Direction direction, buf::BufferedReader& in);

// Writes the empty last chunk, unless the request or its user does without.
Task<Result<>> EndBody(const protocol::RequestHeader& request, buf::Writer& body);

}  // namespace duvu::proxy::vmess::encoding
