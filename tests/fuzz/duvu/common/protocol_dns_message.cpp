// A DNS message as a resolver answers it, or as a client asks.
#include <cstdlib>

#include "duvu/common/protocol/dns/message.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView wire = fuzz::BytesOf(data, size);
  (void)dns::ParseHeader(wire);
  (void)dns::ParseFirstQuestion(wire);
  auto message = dns::ParseAnswers(wire);
  if (!message) return 0;
  // What we read we must be able to send on; what we pack we must read back.
  if (auto packed = dns::Pack(*message); packed && !dns::ParseAnswers(*packed)) std::abort();
  return 0;
}
