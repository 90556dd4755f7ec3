/*
 * Fixes a byte count when the drainer is built, lowers it as the protocol reads, and discards what
 * is left on failure.
 */
#include "duvu/common/drain/drain.h"

#include "duvu/common/dice/dice.h"

namespace duvu::drain {

BehaviorSeedLimitedDrainer::BehaviorSeedLimitedDrainer(int64_t behavior_seed, int64_t foundation,
                                                       int64_t base_limit, int64_t random_limit) {
  dice::DeterministicDice seeded(behavior_seed);
  // The order of these two rolls matters: swapping them changes what a seed yields. Both limits
  // must be at least 1, or Roll ends the process.
  const int64_t base = seeded.Roll(base_limit);
  const int64_t spread = seeded.Roll(random_limit);
  // A spread of 9 adds 0 to 9, from this thread's generator.
  drain_size_ = foundation + base + dice::Roll(spread + 1);
}

Task<Result<>> BehaviorSeedLimitedDrainer::Drain(buf::BufferedReader& reader) {
  // Acknowledged bytes may have taken the count below zero.
  if (drain_size_ <= 0) co_return {};
  CO_TRY(Wrap(co_await reader.Discard(static_cast<size_t>(drain_size_)), "unable to drain connection"));
  co_return Fail("drained connection");
}

Task<Error> WithError(Drainer& drainer, buf::BufferedReader& reader, Error error) {
  const Result<> drained = co_await drainer.Drain(reader);
  // The report's text carries its own path already.
  co_return drained ? error : Error(drained.error().String()).Base(error);
}

}  // namespace duvu::drain
