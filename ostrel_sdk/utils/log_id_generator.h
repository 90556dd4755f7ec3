// Time-ordered 63-bit identifiers: 39 bits of time in units of 10 ms, 8 of sequence, 16 of machine number.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

// The low half of the text's 32-bit FNV-1a hash.
uint16_t HashString2Uint16(std::string_view text);

class LogIdGenerator {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  LogIdGenerator(uint16_t machine, TimePoint start);

  // Greater than every earlier one. A burst that exhausts a unit's sequence borrows from the next unit:
  // waiting for it to begin would stall the event loop.
  Result<uint64_t> Next(TimePoint now);

 private:
  using Units = std::chrono::duration<int64_t, std::centi>;

  uint16_t machine_;
  std::chrono::sys_time<Units> start_;
  int64_t elapsed_ = 0;
  uint8_t sequence_ = 255;
};

}  // namespace ostrel
