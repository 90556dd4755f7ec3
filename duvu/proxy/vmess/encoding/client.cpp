#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/dice/dice.h"
#include "duvu/common/protocol/address_codec.h"
#include "duvu/proxy/vmess/aead/header.h"
#include "duvu/proxy/vmess/encoding/commands.h"
#include "duvu/proxy/vmess/encoding/session.h"

namespace duvu::proxy::vmess::encoding {
namespace {

constexpr uint8_t kVersion = 1;

// A server that hangs up without an answer has refused us, so that is never a clean end.
Task<Result<Bytes>> ReadAcknowledged(buf::BufferedReader& in, size_t count, drain::Drainer& drainer) {
  Result<Bytes> bytes = NoEOF(co_await in.ReadBytes(count));
  if (bytes) drainer.AcknowledgeReceive(count);
  co_return bytes;
}

}  // namespace

ClientSession::ClientSession()
    : keys_{crypto::RandomArray<16>(), crypto::RandomArray<16>()}, check_byte_(crypto::RandomArray<1>()[0]) {}

Result<Bytes> ClientSession::EncodeRequestHeader(const protocol::RequestHeader& request) const {
  const int padding = dice::Roll(16);
  Bytes header{kVersion};
  Append(header, keys_.IV);
  Append(header, keys_.Key);
  header.insert(header.end(), {check_byte_, request.Option.Bits,
                               static_cast<uint8_t>(padding << 4 | static_cast<int>(request.Security)), 0,
                               static_cast<uint8_t>(request.Command)});
  if (request.Command != protocol::RequestCommand::Mux) {
    TRY(Wrap(protocol::kPortFirstCodec.Write(header, request.Destination()),
             "failed to writer address and port"));
  }
  Append(header, crypto::RandomBytes(padding));
  Append(header, BigEndian(crypto::Fnv1a32(header)));
  return aead::SealVMessAEADHeader(TRY(AccountOf(request.User))->ID.CmdKey, header);
}

Task<Result<Bytes>> ClientSession::OpenResponseHeader(buf::BufferedReader& in,
                                                      drain::Drainer& drainer) const {
  const Bytes sealed_length = CO_TRY(
      Wrap(co_await ReadAcknowledged(in, aead::kSealedLengthSize, drainer), "Unable to Read Header Len"));
  const Bytes length =
      CO_TRY(Wrap(ResponseLengthSeal(keys_).Open(sealed_length), "Failed To Decrypt Length"));
  const size_t sealed_size = LoadBigEndian<uint16_t>(length) + crypto::Aead::kOverhead;
  const Bytes sealed =
      CO_TRY(Wrap(co_await ReadAcknowledged(in, sealed_size, drainer), "Unable to Read Header Data"));
  co_return Wrap(ResponseHeaderSeal(keys_).Open(sealed), "Failed To Decrypt Payload");
}

Task<Result<protocol::ResponseHeader>> ClientSession::DecodeResponseHeader(buf::BufferedReader& in,
                                                                           uint64_t behavior_seed) const {
  drain::BehaviorSeedLimitedDrainer drainer(static_cast<int64_t>(behavior_seed), 18, 3266, 64);
  const Result<Bytes> opened = co_await OpenResponseHeader(in, drainer);
  if (!opened) co_return co_await drain::WithError(drainer, in, opened.error());

  const ByteView header = *opened;
  if (header.size() < 4) co_return Fail("failed to read response header").Base(ErrUnexpectedEOF).AtWarning();
  if (header[0] != check_byte_) {
    co_return Fail("unexpected response header. Expecting ", check_byte_, " but actually ", header[0]);
  }
  protocol::ResponseHeader response{.Option = {header[1]}};
  if (const uint8_t command_id = header[2]; command_id != 0) {
    if (header.size() - 4 < header[3])
      co_return Fail("failed to read response command").Base(ErrUnexpectedEOF);
    if (auto command = UnmarshalCommand(command_id, header.subspan(4, header[3])))
      response.Command = *command;
  }
  co_return response;
}

}  // namespace duvu::proxy::vmess::encoding
