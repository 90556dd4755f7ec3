// The memory of one script: bounded, collected by mark and sweep, and freed as a whole at the end.
// Nothing is collected while an instruction runs, so instructions may hold objects in plain pointers.
#pragma once

#include "ostrel_sdk/proxy/scripts/evaluator/value.h"

namespace ostrel::scripts {

// Whatever takes memory throws Abort when there is too little.
class Heap {
 public:
  explicit Heap(size_t limit) : limit_(limit) {}

  Object* New(size_t slots);
  Value Box(std::span<const Value> slots);
  Value Text(std::string text);
  Value Slice(size_t length, size_t capacity, size_t element_size);
  Value NewMap();
  Value NewChannel(size_t capacity);
  // Counts memory that is held outside of objects.
  void Charge(size_t bytes);
  // For a size that a script has chosen, before it is multiplied or allocated.
  void Admit(size_t count) const;

  bool WantsCollection() const { return used_ > next_collection_; }
  void Mark(std::span<const Value> roots);
  // Frees what the marked roots do not reach. `outside` is what is still held outside of objects.
  void Sweep(size_t outside);

 private:
  static constexpr size_t kMinGrowth = 1 << 20;
  void Mark(Object* object);

  const size_t limit_;
  size_t used_ = 0;
  size_t next_collection_ = kMinGrowth;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> unscanned_;
};

}  // namespace ostrel::scripts
