// A VMess request header as the server opens it. The fuzzer's bytes are the plaintext, sealed under a known
// user's key behind a fresh auth id and given its right checksum, so that they reach the parser behind the
// seal; and the bytes of a command that a server sends back.
#include "duvu/common/buf/container.h"
#include "duvu/common/crypto/checksum.h"
#include "duvu/proxy/vmess/aead/header.h"
#include "duvu/proxy/vmess/encoding/commands.h"
#include "duvu/proxy/vmess/encoding/session.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::vmess;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0) (void)encoding::UnmarshalCommand(data[0], fuzz::BytesOf(data + 1, size - 1));

  static const auto account = std::make_shared<MemoryAccount>(Must(uuid::ParseString("someone")));
  static TimedUserValidator users = [] {
    TimedUserValidator table;
    Must(table.Add(std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{account, "u"})));
    return table;
  }();
  Bytes header(data, data + size);
  if (header.size() >= 4) {
    const uint32_t sum = crypto::Fnv1a32(ByteView(header).first(header.size() - 4));
    std::ranges::copy(BigEndian(sum), header.end() - 4);
  }
  Bytes wire = aead::SealVMessAEADHeader(account->ID.CmdKey, header);
  BlockOn([&]() -> Task<> {
    encoding::SessionHistory history;
    buf::MultiBufferContainer source(buf::MultiBuffer::FromBytes(wire));
    buf::BufferedReader in(source);
    (void)co_await encoding::ServerSession(users, history).DecodeRequestHeader(in, false);
    history.Close();
  }());
  return 0;
}
