// A stream of mux frames as a peer sends them: metadata, then the data of each frame.
#include "duvu/common/mux/frame.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)mux::FrameMetadata::UnmarshalFromBuffer(fuzz::BytesOf(data, size));
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    for (;;) {
      auto frame = co_await mux::FrameMetadata::Unmarshal(in);
      if (!frame) co_return;
      // The same frame is read both ways in turn, as sessions of either kind would.
      const auto type =
          frame->SessionID % 2 ? protocol::TransferType::Packet : mux::TransferTypeOf(frame->Target);
      if (!co_await mux::ReadData(in, *frame, type)) co_return;
    }
  });
  return 0;
}
