// A replay filter that forgets by count: it holds about the last million values, and takes a new value for
// a replay less than once in a million. Memory is taken as values come, 4 MiB at most.
#pragma once

#include <array>
#include <vector>

#include "duvu/common/antireplay/filter.h"

namespace duvu::antireplay {

class BloomRing final : public GeneralizedReplayFilter {
 public:
  bool Check(ByteView value) override;
  int64_t Interval() const override { return 9999999; }

  void Add(ByteView value);
  bool Test(ByteView value) const;

 private:
  std::array<std::vector<bool>, 10> slots_;
  size_t current_ = 0;
  size_t entries_in_current_ = 0;
};

}  // namespace duvu::antireplay
