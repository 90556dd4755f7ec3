#include "duvu/proxy/freedom/fragment_writer.h"

#include "duvu/common/async/wait.h"
#include "duvu/common/crypto/random.h"

namespace duvu::proxy::freedom {
namespace {

constexpr uint8_t kHandshakeRecord = 22;
// Content type and version, and then the length.
constexpr size_t kRecordPrefixSize = 3;
constexpr size_t kRecordHeaderSize = kRecordPrefixSize + 2;
constexpr size_t kLongestRecordBody = 1024 - kRecordHeaderSize;
constexpr uint64_t kLongestPauseMs = Duration::max() / 1ms;

// The upper bound is exclusive, unless the two are equal.
uint64_t RandBetween(uint64_t low, uint64_t high) {
  return low == high ? low : low + crypto::RandomBelow(high - low);
}

}  // namespace

Result<> CheckFragment(const Fragment& fragment) {
  if (fragment.length_min() == 0 || fragment.length_min() > fragment.length_max())
    return Fail("invalid fragment length");
  if (fragment.interval_min() > fragment.interval_max() || fragment.interval_max() > kLongestPauseMs) {
    return Fail("invalid fragment interval");
  }
  return {};
}

bool FragmentWriter::Selects(uint64_t write) const {
  if (CutsHello()) return write == 1;
  return fragment_.packets_from() == 0 ||
         (fragment_.packets_from() <= write && write <= fragment_.packets_to());
}

size_t FragmentWriter::NextPieceSize(size_t most) const {
  return std::min<uint64_t>(RandBetween(fragment_.length_min(), fragment_.length_max()), most);
}

Task<Result<>> FragmentWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  buf::MultiBuffer whole;
  for (buf::Buffer& buffer : data) {
    if (!Selects(++count_)) {
      whole.Append(std::move(buffer));
      continue;
    }
    if (!whole.IsEmpty()) CO_TRY(co_await out_.WriteMultiBuffer(std::move(whole)));
    Task<Result<>> cut = CutsHello() ? WriteHello(buffer.Bytes()) : WritePieces(buffer.Bytes());
    CO_TRY(co_await cut);
  }
  if (whole.IsEmpty()) co_return {};
  co_return co_await out_.WriteMultiBuffer(std::move(whole));
}

Task<Result<>> FragmentWriter::WriteThenPause(ByteView piece) {
  CO_TRY(co_await out_.Write(piece));
  const std::chrono::milliseconds pause(RandBetween(fragment_.interval_min(), fragment_.interval_max()));
  if (pause > 0ms) co_return co_await Sleep(pause);
  co_return {};
}

Task<Result<>> FragmentWriter::WritePieces(ByteView bytes) {
  while (!bytes.empty()) {
    const ByteView piece = bytes.first(NextPieceSize(bytes.size()));
    CO_TRY(co_await WriteThenPause(piece));
    bytes = bytes.subspan(piece.size());
  }
  co_return {};
}

Task<Result<>> FragmentWriter::WriteHello(ByteView bytes) {
  if (bytes.size() <= kRecordHeaderSize || bytes[0] != kHandshakeRecord) co_return co_await out_.Write(bytes);
  const size_t length = LoadBigEndian<uint16_t>(bytes.subspan(kRecordPrefixSize));
  const ByteView present = bytes.subspan(kRecordHeaderSize);
  const auto header = [bytes](size_t size) {
    Bytes record(bytes.begin(), bytes.begin() + kRecordPrefixSize);
    Append(record, BigEndian(static_cast<uint16_t>(size)));
    return record;
  };

  ByteView body = present.first(std::min(length, present.size()));
  do {
    const ByteView piece = body.first(NextPieceSize(std::min(body.size(), kLongestRecordBody)));
    Bytes record = header(piece.size());
    Append(record, piece);
    CO_TRY(co_await WriteThenPause(record));
    body = body.subspan(piece.size());
  } while (!body.empty());

  // What is still to come of a hello that arrives in several reads becomes one last record.
  if (length > present.size()) co_return co_await out_.Write(header(length - present.size()));
  if (length < present.size()) co_return co_await out_.Write(present.subspan(length));
  co_return {};
}

}  // namespace duvu::proxy::freedom
