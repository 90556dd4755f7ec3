// WebSocket frame headers and their payloads as a peer sends them, unmasked as the reader would.
#include "duvu/common/websocket/frame.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    for (;;) {
      auto header = co_await websocket::ReadFrameHeader(in);
      if (!header) co_return;
      uint64_t left = header->length;
      while (left > 0) {
        auto payload = co_await in.ReadAtMost(std::min<uint64_t>(left, buf::kSize));
        if (!payload) co_return;
        left -= payload->Len();
        if (header->mask) websocket::ApplyMask(*payload, *header->mask);
      }
    }
  });
  return 0;
}
