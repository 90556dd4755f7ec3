// A Shadowsocks 2022 request as the server reads it. The fuzzer's bytes are the plaintext: the request header
// and the data behind it, sealed here into salt, header blocks with a right time and chunks, so that they
// reach the parsers behind the seal. The raw bytes are read too, for what is looked at before anything opens.
#include "duvu/common/buf/container.h"
#include "duvu/common/text/strings.h"
#include "duvu/proxy/shadowsocks_2022/packet.h"
#include "duvu/proxy/shadowsocks_2022/stream.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::shadowsocks_2022;

namespace {

const Method& kMethod = *FindMethod("2022-blake3-aes-128-gcm");
const Bytes kKey(16, 7), kSalt(16, 9);

Bytes Sealed(crypto::AEADAuthenticator& auth, ByteView plaintext) {
  Bytes sealed(plaintext.size() + kTagSize);
  Must(auth.Seal(sealed, plaintext));
  return sealed;
}

// The variable header takes as many bytes as the first two say, the data the rest.
Task<Bytes> SealedRequest(ByteView plain) {
  const size_t wanted = plain.size() >= 2 ? LoadBigEndian<uint16_t>(plain) : 0;
  plain = plain.subspan(std::min<size_t>(plain.size(), 2));
  const ByteView variable = plain.first(std::min(wanted, plain.size()));
  auto auth = NewStreamAuth(kMethod, kKey, kSalt);
  Bytes fixed{0};
  Append(fixed, BigEndian(static_cast<uint64_t>(UnixNow())));
  Append(fixed, BigEndian(static_cast<uint16_t>(variable.size())));
  Bytes flight = kSalt;
  Append(flight, Sealed(*auth, fixed));
  Append(flight, Sealed(*auth, variable));
  test::RecordingWriter chunks;
  SealedWriter writer(auth, chunks);
  (void)co_await writer.WriteMultiBuffer(buf::MultiBuffer::FromBytes(plain.subspan(variable.size())));
  Append(flight, AsBytes(Join(chunks.writes, "")));
  co_return flight;
}

Task<> Read(const ServerKeys& keys, Bytes wire) {
  SaltPool salts;
  buf::MultiBufferContainer source(buf::MultiBuffer::FromBytes(wire));
  buf::BufferedReader in(source);
  auto request = co_await ReadRequest(keys, salts, in);
  if (!request) co_return;
  while (co_await request->Body->ReadMultiBuffer()) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const protocol::UserPtr user = std::make_shared<protocol::MemoryUser>();
  const ServerKeys single{.Cipher = &kMethod, .Key = kKey, .User = user};
  const ServerKeys several{.Cipher = &kMethod,
                           .Key = kKey,
                           .Find = [](const KeyHash&) -> Result<std::pair<protocol::UserPtr, Bytes>> {
                             return std::pair{user, kKey};
                           }};
  BlockOn([&]() -> Task<> {
    co_await Read(single, co_await SealedRequest(fuzz::BytesOf(data, size)));
    co_await Read(single, Bytes(data, data + size));
    co_await Read(several, Bytes(data, data + size));
  }());
  buf::Buffer packet = buf::Buffer::FromBytes(fuzz::BytesOf(data, size));
  (void)DecodeClientPacket(single, packet);
  (void)OpenRelayHead(kKey, fuzz::BytesOf(data, size));
  return 0;
}
