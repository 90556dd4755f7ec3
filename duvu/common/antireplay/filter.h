// Remembers values that a client may send only once. A filter belongs to the loop thread.
#pragma once

#include "duvu/common/bytes/bytes.h"

namespace duvu::antireplay {

class GeneralizedReplayFilter {
 public:
  virtual ~GeneralizedReplayFilter() = default;

  // True when the value is new, which it then no longer is.
  virtual bool Check(ByteView value) = 0;
  // In seconds.
  virtual int64_t Interval() const = 0;
};

}  // namespace duvu::antireplay
