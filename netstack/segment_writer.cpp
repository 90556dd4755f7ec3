#include "netstack/segment_writer.h"

#include <algorithm>

#include <lwip/prot/tcp.h>

namespace netstack {
namespace {

constexpr int kMostMerged = 8;
constexpr size_t kPortsSize = 4;
constexpr size_t kAckNumberAt = 8;
constexpr size_t kFlagsAt = 13;

uint32_t AckNumber(ByteView header) { return LoadBigEndian<uint32_t>(header.subspan(kAckNumberAt)); }

}  // namespace

void SegmentWriter::Send(const pbuf& segment, ByteView source, ByteView destination) {
  const ByteView front(static_cast<const uint8_t*>(segment.payload), segment.len);
  if (segment.tot_len == TCP_HLEN && front[kFlagsAt] == TCP_ACK) return Hold(front, source, destination);
  Flush();
  pbuf_copy_partial(&segment, writer_.Payload(segment.tot_len).data(), segment.tot_len, 0);
  writer_.Send(source, destination, Protocol::TCP);
}

void SegmentWriter::Hold(ByteView header, ByteView source, ByteView destination) {
  using std::ranges::equal;
  // A repeated number is a signal of loss, and must be heard.
  const bool replaces = held_ > 0 && held_ < kMostMerged && AckNumber(header) != AckNumber(header_) &&
                        equal(header.first(kPortsSize), ByteView(header_).first(kPortsSize)) &&
                        equal(source, source_) && equal(destination, destination_);
  if (!replaces) Flush();
  header_.assign(header.begin(), header.end());
  source_.assign(source.begin(), source.end());
  destination_.assign(destination.begin(), destination.end());
  ++held_;
  holding_.WakeAll();
}

void SegmentWriter::Flush() {
  if (std::exchange(held_, 0) == 0) return;
  std::ranges::copy(header_, writer_.Payload(header_.size()).begin());
  writer_.Send(source_, destination_, Protocol::TCP);
}

// A woken task runs only when the one that feeds the stack has paused.
Task<> SegmentWriter::FlushAfterBursts() {
  do {
    Flush();
  } while (co_await holding_.Wait());
}

}  // namespace netstack
