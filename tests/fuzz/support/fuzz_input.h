// What the fuzzers share: the fuzzer's bytes as a stream that arrives in pieces, a way to run a reader over
// it to the end, and a log that writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "duvu/common/async/task_group.h"
#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/log/log.h"
#include "tests/support/scripted_io.h"

namespace duvu::fuzz {

// Log lines are still made, since what they quote comes from outside, but go nowhere: writing them would take
// most of the time.
struct SilentLog final : log::Handler {
  void Handle(const log::Message& message) override { (void)message.String(); }
};
inline const bool kLogSilenced = (log::RegisterHandler(std::make_shared<SilentLog>()), true);

inline std::string_view TextOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline ByteView BytesOf(const uint8_t* data, size_t size) { return {data, size}; }

// The first byte picks the size of the pieces, 1 to 256, so that fields split across reads are tried too.
inline test::ScriptedReader PiecesOf(std::string_view data) {
  test::ScriptedReader reader({});
  if (data.empty()) return reader;
  const size_t piece = static_cast<uint8_t>(data.front()) + 1;
  data.remove_prefix(1);
  for (size_t at = 0; at < data.size(); at += piece) reader.pieces.emplace_back(data.substr(at, piece));
  return reader;
}

// The bytes as a run of messages, each behind its length in two bytes; the last may be cut short.
inline std::vector<Bytes> MessagesOf(ByteView rest) {
  std::vector<Bytes> messages;
  while (rest.size() >= 2) {
    const size_t length = std::min<size_t>(LoadBigEndian<uint16_t>(rest), rest.size() - 2);
    messages.emplace_back(rest.begin() + 2, rest.begin() + 2 + length);
    rest = rest.subspan(2 + length);
  }
  return messages;
}

// Runs `body` over the bytes as a stream, on the event loop, until it is done.
template <class Body>
void ReadStream(const uint8_t* data, size_t size, Body body) {
  auto pieces = PiecesOf(TextOf(data, size));
  buf::BufferedReader in(pieces);
  BlockOn([&]() -> Task<> { co_await body(in); }());
}

}  // namespace duvu::fuzz
