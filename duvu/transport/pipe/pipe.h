// A one-way queue of buffers between tasks, which keeps each buffer whole and marked as it was.
//
// Close lets the reader drain the queue and then meet ErrEOF. Interrupt drops the queue and fails both ends
// with ErrClosedPipe, but does nothing to a closed pipe. An end that is dropped interrupts the pipe, so
// nobody waits for a side that is gone. Several tasks may write; each write is queued whole.
#pragma once

#include <cstdint>
#include <memory>

#include "duvu/common/session/session.h"
#include "duvu/transport/link.h"

namespace duvu::transport::pipe {

struct Options {
  // A write waits while more than this many bytes are queued. Negative: never.
  int32_t SizeLimit = -1;
  // Such a write is dropped instead, as suits datagrams.
  bool DiscardOverflow = false;
};

// The limit of the context's buffer policy.
Options OptionsFromContext(const Context& ctx);

// Gives the two ends of one pipe.
Link New(Options options = {});

// Whether this is the reader of a pipe that has been written to and then closed cleanly.
bool IsComplete(const buf::Reader& reader);

// Two pipes, crossed: what is written to one link is read from the other.
struct LinkPair {
  Link Inbound;
  Link Outbound;
};
LinkPair NewLinkPair(Options options = {});

}  // namespace duvu::transport::pipe
