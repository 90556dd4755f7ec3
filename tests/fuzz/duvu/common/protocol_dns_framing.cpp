// DNS messages over a stream, each behind its length, as a resolver over TCP or TLS sends them back.
#include "duvu/common/protocol/dns/framing.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pieces = fuzz::PiecesOf(fuzz::TextOf(data, size));
  BlockOn([&]() -> Task<> {
    protocol::dns::TCPReader messages(pieces);
    for (;;) {
      auto message = co_await messages.ReadMessage();
      if (!message) co_return;
      (void)protocol::dns::ParseAnswers(message->Bytes());
    }
  }());
  return 0;
}
