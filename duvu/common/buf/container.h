// A reader and writer over data in memory. Reading it when it is empty gives ErrEOF.
#pragma once

#include "duvu/common/buf/io.h"

namespace duvu::buf {

struct MultiBufferContainer final : Reader, Writer {
  explicit MultiBufferContainer(MultiBuffer data = {}) : Data(std::move(data)) {}

  Task<Result<MultiBuffer>> ReadMultiBuffer() override {
    if (Data.IsEmpty()) co_return ErrEOF;
    co_return std::move(Data);
  }
  bool IsTimeoutReader() const override { return true; }

  Task<Result<>> WriteMultiBuffer(MultiBuffer data) override {
    Data.MergeMulti(std::move(data));
    co_return {};
  }

  MultiBuffer Data;
};

}  // namespace duvu::buf
