// A VLESS request as the server reads it, with the datagrams behind a UDP one, and the response header as the
// client reads it.
#include "duvu/proxy/vless/encoding/header.h"
#include "duvu/proxy/vless/encoding/packets.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/quiet_protobuf.h"

using namespace duvu;
using namespace duvu::proxy::vless;

namespace {

// The seeds carry this id.
const uuid::UUID kUser = Must(uuid::ParseString("00112233-4455-6677-8899-aabbccddeeff"));

const Validator& Users() {
  static const Validator users = [] {
    Validator table;
    Must(table.Add(std::make_shared<protocol::MemoryUser>(
        protocol::MemoryUser{.Account = std::make_shared<MemoryAccount>(kUser, "", ""), .Email = "u"})));
    return table;
  }();
  return users;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    auto request = co_await encoding::DecodeRequestHeader(in, Users());
    if (!request) co_return;
    encoding::LengthPacketReader packets(in);
    while (co_await packets.ReadMultiBuffer()) {
    }
  });
  fuzz::ReadStream(data, size, [](buf::BufferedReader& in) -> Task<> {
    if (co_await encoding::DecodeResponseHeader(in)) (void)co_await in.ReadMultiBuffer();
  });
  return 0;
}
