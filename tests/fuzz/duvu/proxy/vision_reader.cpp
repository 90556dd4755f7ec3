// What a Vision peer sends: padding frames, then the stream beneath, with the inner TLS looked at on the way.
#include "duvu/proxy/vision/reader.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::vision;

namespace {

// The seeds carry this id.
const uuid::UUID kUser = Must(uuid::ParseString("00112233-4455-6677-8899-aabbccddeeff"));

// The outer TLS, which only has to let the reader switch.
struct Outer final : secure::Connection {
  Outer() : Connection(nullptr) {}
  Task<Result<>> Handshake() override { co_return {}; }
  secure::ConnectionState State() const override { return {}; }
  void PrepareDirectCopy() override {}
  void AbandonDirectCopy() override {}
  void SwitchReadsToDirect() override {}
  void SwitchWritesToDirect() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool outer_tls : {false, true}) {
    auto pieces = fuzz::PiecesOf(fuzz::TextOf(data, size));
    BlockOn([&]() -> Task<> {
      Outer outer;
      TrafficState state{.UserUUID = kUser};
      VisionReader reader(pieces, state, outer_tls ? &outer : nullptr);
      for (;;) {
        auto read = co_await reader.ReadMultiBuffer();
        if (!read) co_return;
        VisionFilterTls(*read, state);
      }
    }());
  }
  return 0;
}
