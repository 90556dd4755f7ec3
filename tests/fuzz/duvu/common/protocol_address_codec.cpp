// The address and port in front of a header, for both forms of the codec, taken from bytes and from a stream.
#include <cstdlib>

#include "duvu/common/protocol/address_codec.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

namespace {

// What parses must write back to the same destination.
void CheckParse(const protocol::AddressCodec& codec, ByteView bytes, net::Network network) {
  auto parsed = codec.Parse(bytes, network);
  if (!parsed) return;
  Bytes written;
  if (!codec.Write(written, *parsed)) std::abort();
  ByteView again(written);
  auto reparsed = codec.Parse(again, network);
  if (!reparsed || *reparsed != *parsed || !again.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto* codec : {&protocol::kPortFirstCodec, &protocol::kSocksCodec}) {
    CheckParse(*codec, fuzz::BytesOf(data, size), net::Network::TCP);
    CheckParse(*codec, fuzz::BytesOf(data, size), net::Network::UDP);
  }
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    Bytes raw;
    (void)co_await protocol::kSocksCodec.Read(in, net::Network::TCP, &raw);
  });
  return 0;
}
