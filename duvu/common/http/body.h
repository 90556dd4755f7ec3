// The body of an HTTP/1.x message: where it ends, and its bytes without the framing.
#pragma once

#include <cstdint>
#include <string>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/http/head.h"

namespace duvu::http {

struct Framing {
  enum class Kind { kLength, kChunked, kUntilClose };

  // Both refuse a head that two parties could frame differently (RFC 9112, 6.3).
  static Result<Framing> Of(const RequestHead& head);
  static Result<Framing> Of(const ResponseHead& head, std::string_view request_method);

  Kind kind = Kind::kLength;
  uint64_t length = 0;
};

inline const Error ErrBodyTooLarge{"http: body too large"};

// Gives ErrEOF at the body's end, and reads nothing beyond it. A truncated body ends with ErrUnexpectedEOF.
// Trailer fields are dropped.
class BodyReader final : public buf::Reader {
 public:
  BodyReader(buf::BufferedReader& in, Framing framing)
      : in_(in), kind_(framing.kind), left_(framing.length) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  // All that is left, or ErrBodyTooLarge.
  Task<Result<std::string>> ReadAll(size_t limit);
  // Whether the stream stands at the beginning of the next message.
  bool Done() const { return kind_ == Framing::Kind::kLength && left_ == 0; }

 private:
  Task<Result<>> BeginChunk();

  buf::BufferedReader& in_;
  Framing::Kind kind_;
  uint64_t left_;  // of the body, or of the present chunk
  bool after_chunk_ = false;
};

// Writes all of `body`, in chunks if `kind` says so.
Task<Result<>> WriteBody(buf::Reader& body, Framing::Kind kind, buf::Writer& out);

}  // namespace duvu::http
