// Sends a stack's TCP segments. Of the plain acknowledgements that a burst of arrivals causes, only the last
// goes out, at the end of the burst: each would cost both sides about as much as a packet of data.
#pragma once

#include <lwip/pbuf.h>

#include "duvu/common/async/task_group.h"
#include "netstack/ip/packet.h"

namespace netstack {

class SegmentWriter {
 public:
  explicit SegmentWriter(PacketWriter& writer) : writer_(writer) { flusher_.Spawn(FlushAfterBursts()); }

  void Send(const pbuf& segment, ByteView source, ByteView destination);

 private:
  void Hold(ByteView header, ByteView source, ByteView destination);
  void Flush();
  Task<> FlushAfterBursts();

  PacketWriter& writer_;
  Bytes header_, source_, destination_;
  // How many acknowledgements the held one stands for.
  int held_ = 0;
  WaitQueue holding_;
  TaskGroup flusher_;
};

}  // namespace netstack
