// The loop that pumps one direction of a connection.
#pragma once

#include "duvu/common/buf/io.h"
#include "duvu/common/counter/counter.h"
#include "duvu/common/signal/activity_timer.h"

namespace duvu::buf {

// What is told about each batch of data: Copy(from, to, {.UpdateActivity = &timer}).
struct CopyOptions {
  signal::ActivityTimer* UpdateActivity = nullptr;
  int64_t* CountSize = nullptr;
  Counter* AddToStatCounter = nullptr;
};

// Until the stream ends, which is success. It closes nothing.
Task<Result<>> Copy(Reader& reader, Writer& writer, CopyOptions options = {});

// Whether an error of Copy came from the writer.
bool IsWriteError(const Error& error);

// One timed read and one write.
Task<Result<>> CopyOnceTimeout(Reader& reader, Writer& writer, Duration limit);

// What the reader gives within the limit, which may be nothing, to be sent along with a header. The end of
// the stream also gives nothing; the next read meets it again.
Task<Result<MultiBuffer>> ReadEarlyData(Reader& reader, Duration limit);

}  // namespace duvu::buf
