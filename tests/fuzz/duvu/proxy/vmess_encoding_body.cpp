// A VMess body under each security type and set of options: raw, where the framing is read before anything
// authenticates, and as written by our own encoder around the fuzzer's data, which must read back the same.
#include <cstdlib>

#include "duvu/common/buf/container.h"
#include "duvu/common/text/strings.h"
#include "duvu/proxy/vmess/account.h"
#include "duvu/proxy/vmess/encoding/body.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::vmess::encoding;

namespace {

constexpr protocol::SecurityType kSecurities[] = {protocol::SecurityType::AES128_GCM,
                                                  protocol::SecurityType::CHACHA20_POLY1305,
                                                  protocol::SecurityType::NONE, protocol::SecurityType::ZERO};

Task<Result<std::string>> ReadAll(const protocol::RequestHeader& request, const BodyKeys& keys,
                                  ByteView wire) {
  buf::MultiBufferContainer source(buf::MultiBuffer::FromBytes(wire));
  buf::BufferedReader in(source);
  auto body = CO_TRY(DecodeBody(request, keys, Direction::Request, in));
  std::string all;
  for (;;) {
    auto data = co_await body->ReadMultiBuffer();
    if (!data) co_return data.error() == ErrEOF ? Result<std::string>(all) : data.error();
    all += data->String();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const protocol::UserPtr user = std::make_shared<protocol::MemoryUser>(protocol::MemoryUser{
      std::make_shared<proxy::vmess::MemoryAccount>(Must(uuid::ParseString("someone"))), "u"});
  const protocol::RequestHeader request{
      .Option = {data[0]}, .Security = kSecurities[data[1] % std::size(kSecurities)], .User = user};
  const BodyKeys keys{.Key = {1, 2, 3}, .IV = {4, 5, 6}};
  const ByteView payload = fuzz::BytesOf(data + 2, size - 2);
  BlockOn([&]() -> Task<> {
    (void)co_await ReadAll(request, keys, payload);

    test::RecordingWriter out;
    auto body = EncodeBody(request, keys, Direction::Request, out);
    if (!body) co_return;
    // In writes of up to 1000 bytes, so that chunks of several sizes are made.
    for (size_t at = 0; at < payload.size(); at += 1000) {
      const ByteView piece = payload.subspan(at, std::min<size_t>(1000, payload.size() - at));
      if (!co_await (*body)->WriteMultiBuffer(buf::MultiBuffer::FromBytes(piece))) std::abort();
    }
    if (!co_await EndBody(request, **body)) std::abort();
    const auto read = co_await ReadAll(request, keys, AsBytes(Join(out.writes, "")));
    // Without chunks the body has no end of its own, and reads to the end of the stream all the same.
    if (!read || *read != AsText(payload)) std::abort();
  }());
  return 0;
}
