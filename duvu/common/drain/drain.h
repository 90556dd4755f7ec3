// Reads on for a while after a failed handshake, so that the moment of closing does not tell a prober where
// the handshake failed. A drainer belongs to one connection, and never closes it.
#pragma once

#include "duvu/common/buf/buffered_reader.h"

namespace duvu::drain {

class Drainer {
 public:
  virtual ~Drainer() = default;

  // Bytes that the protocol has taken from the reader count against the drain.
  virtual void AcknowledgeReceive(size_t size) = 0;
  // Succeeds only when there was nothing to drain; the error says how draining went.
  virtual Task<Result<>> Drain(buf::BufferedReader& reader) = 0;
};

// Drains `foundation` bytes, plus fewer than `base_limit` that the seed fixes, plus fewer than `random_limit`
// that differ from one connection to the next.
class BehaviorSeedLimitedDrainer final : public Drainer {
 public:
  BehaviorSeedLimitedDrainer(int64_t behavior_seed, int64_t foundation, int64_t base_limit,
                             int64_t random_limit);

  void AcknowledgeReceive(size_t size) override { drain_size_ -= static_cast<int64_t>(size); }
  Task<Result<>> Drain(buf::BufferedReader& reader) override;
  int64_t DrainSize() const { return drain_size_; }

 private:
  int64_t drain_size_;
};

class NopDrainer final : public Drainer {
 public:
  void AcknowledgeReceive(size_t) override {}
  Task<Result<>> Drain(buf::BufferedReader&) override { co_return {}; }
};

// Drains, then gives the error to report: `error` itself, or what happened while draining around it.
Task<Error> WithError(Drainer& drainer, buf::BufferedReader& reader, Error error);

}  // namespace duvu::drain
