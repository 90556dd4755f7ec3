// The two interfaces through which all data moves. A reader or writer that wraps another borrows it, unless
// it says otherwise. One task reads at a time.
#pragma once

#include "duvu/common/async/clock.h"
#include "duvu/common/async/task.h"
#include "duvu/common/buf/multi_buffer.h"

namespace duvu::buf {

inline const Error ReadTimeoutError = Fail("IO timeout");
inline const Error NotTimeoutReaderError = Fail("not a TimeoutReader");

class Reader {
 public:
  virtual ~Reader() = default;

  // Data or an error, never both: an error that follows data is the result of the next read. The clean end is
  // ErrEOF itself; an error that wraps it is not one.
  virtual Task<Result<MultiBuffer>> ReadMultiBuffer() = 0;

  // Fails with ReadTimeoutError when nothing comes in time, and with NotTimeoutReaderError on a reader that
  // could lose data by giving up.
  Task<Result<MultiBuffer>> ReadMultiBufferTimeout(Duration limit);
  // Whether a cancelled read leaves the reader as it was.
  virtual bool IsTimeoutReader() const { return false; }
  // Whether it opens a large batch mostly beside the loop, as a stream sealed in chunks does: a copy then
  // writes a large batch while it reads the next, so that the loop's work and the other thread's overlap.
  virtual bool WorksBesideLoop() const { return false; }

  // Ends the stream abruptly, where there is one to end.
  virtual void Interrupt() {}
};

class Writer {
 public:
  virtual ~Writer() = default;

  // Succeeds only when all of it has been accepted.
  virtual Task<Result<>> WriteMultiBuffer(MultiBuffer data) = 0;
  // Copies the bytes before it returns.
  Task<Result<>> Write(ByteView bytes) { return WriteMultiBuffer(MultiBuffer::FromBytes(bytes)); }
  // The same as the reader's, for sealing.
  virtual bool WorksBesideLoop() const { return false; }

  // End the stream cleanly and abruptly, where there is one to end.
  virtual void Close() {}
  virtual void Interrupt() { Close(); }
};

// Accepts everything and keeps nothing.
Writer& DiscardingWriter();

// Everything up to the clean end of the stream. Any other error, even one caused by an end, fails them.
Task<Result<MultiBuffer>> ReadFrom(Reader& reader);
Task<Result<Bytes>> ReadAllToBytes(Reader& reader);

}  // namespace duvu::buf
