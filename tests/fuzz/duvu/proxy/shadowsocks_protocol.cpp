// A Shadowsocks stream and datagram as the server reads them: in the clear, where every byte reaches the
// header parser, and sealed, where the user lookup has to refuse what does not open.
#include "duvu/proxy/shadowsocks/protocol.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::shadowsocks;

namespace {

Validator UsersOf(CipherType method) {
  Account record;
  record.set_password("password");
  record.set_cipher_type(method);
  Validator users;
  Must(users.Add(std::make_shared<protocol::MemoryUser>(
      protocol::MemoryUser{Must(MemoryAccount::New(record)), "u", 0})));
  return users;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Validator plain = UsersOf(NONE), sealed = UsersOf(AES_128_GCM);
  for (Validator* users : {&plain, &sealed}) {
    fuzz::ReadStream(data, size, [users](buf::BufferedReader& in) -> Task<> {
      auto session = co_await ReadTCPSession(*users, in);
      if (!session) co_return;
      while (co_await session->Body->ReadMultiBuffer()) {
      }
    });
    buf::Buffer packet = buf::Buffer::FromBytes(fuzz::BytesOf(data, size));
    (void)DecodeUDPPacket(*users, packet);
  }
  return 0;
}
