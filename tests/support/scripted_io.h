// A reader and a writer for tests of what is layered on them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "duvu/common/buf/io.h"

namespace duvu::test {

// Gives one piece for each read, and then its last word for ever.
struct ScriptedReader final : buf::Reader {
  explicit ScriptedReader(std::deque<std::string> pieces, Error end = ErrEOF)
      : pieces(std::move(pieces)), end(std::move(end)) {}

  // The text in pieces of one byte.
  static ScriptedReader Trickling(std::string_view text) {
    ScriptedReader reader({});
    for (const char byte : text) reader.pieces.emplace_back(1, byte);
    return reader;
  }

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    if (pieces.empty()) co_return end;
    auto data = buf::MultiBuffer::FromBytes(AsBytes(pieces.front()));
    pieces.pop_front();
    co_return data;
  }

  std::deque<std::string> pieces;
  Error end;
};

// Keeps each write apart, and answers it with `outcome`.
struct RecordingWriter final : buf::Writer {
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    writes.push_back(data.String());
    co_return outcome;
  }

  std::vector<std::string> writes;
  Result<> outcome;
};

}  // namespace duvu::test
