#include "ostrel_sdk/utils/log_id_generator.h"

namespace ostrel {

uint16_t HashString2Uint16(std::string_view text) {
  uint32_t hash = 2166136261;
  for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619;
  return static_cast<uint16_t>(hash);
}

LogIdGenerator::LogIdGenerator(uint16_t machine, TimePoint start)
    : machine_(machine), start_(std::chrono::floor<Units>(start)) {}

Result<uint64_t> LogIdGenerator::Next(TimePoint now) {
  const int64_t elapsed = (std::chrono::floor<Units>(now) - start_).count();
  if (elapsed > elapsed_) {
    elapsed_ = elapsed;
    sequence_ = 0;
  } else if (++sequence_ == 0) {
    ++elapsed_;
  }
  if (elapsed_ >> 39 != 0) return Fail("the identifier's time is out of range");
  return static_cast<uint64_t>(elapsed_) << 24 | uint64_t{sequence_} << 16 | machine_;
}

}  // namespace ostrel
