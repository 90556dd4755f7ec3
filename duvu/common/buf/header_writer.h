// Sends a header in one write with the first payload, and passes every later write straight through. Unlike
// BufferedWriter it never holds payload back. For streams only.
#pragma once

#include "duvu/common/buf/io.h"

namespace duvu::buf {

class HeaderWriter final : public Writer {
 public:
  HeaderWriter(Writer& inner, ByteView header) : inner_(inner), header_(MultiBuffer::FromBytes(header)) {}

  Task<Result<>> WriteMultiBuffer(MultiBuffer data) override {
    if (HeaderSent()) return inner_.WriteMultiBuffer(std::move(data));
    header_.MergeMulti(std::move(data));
    header_.Compact();
    return inner_.WriteMultiBuffer(std::move(header_));
  }

  bool WorksBesideLoop() const override { return inner_.WorksBesideLoop(); }

  bool HeaderSent() const { return header_.IsEmpty(); }
  // Sends the header alone, unless it has left.
  Task<Result<>> Flush() {
    if (HeaderSent()) co_return {};
    co_return co_await inner_.WriteMultiBuffer(std::move(header_));
  }

 private:
  Writer& inner_;
  MultiBuffer header_;
};

}  // namespace duvu::buf
