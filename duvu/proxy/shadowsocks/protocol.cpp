#include "duvu/proxy/shadowsocks/protocol.h"

#include "duvu/common/crypto/checksum.h"
#include "duvu/common/crypto/chunk/authenticated_stream.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/drain/drain.h"
#include "duvu/common/session/session.h"

namespace duvu::proxy::shadowsocks {
namespace {

// A 32-byte salt and the first sealed length: enough to tell the users apart.
constexpr size_t kFirstRead = 50;
constexpr size_t kSealedLength = 2 + crypto::Aead::kOverhead;

// The sizes of the drain that follows a failed handshake.
constexpr int64_t kDrainFoundation = 54, kDrainBase = 3266, kDrainRandom = 64;

crypto::ChunkFormat StreamFormat(std::unique_ptr<crypto::Aead> aead) {
  const size_t nonce_size = aead->NonceSize();
  auto auth = std::make_shared<crypto::AEADAuthenticator>(std::move(aead),
                                                          crypto::GenerateAEADNonceWithSize(nonce_size));
  return {.auth = auth, .size_parser = std::make_shared<crypto::AEADChunkSizeParser>(auth)};
}

// Owns what it reads or writes through, for streams that are sealed in chunks.
class ChunkReader final : public buf::Reader {
 public:
  ChunkReader(std::unique_ptr<crypto::Aead> aead, buf::BufferedReader& inner)
      : chunks_(StreamFormat(std::move(aead)), inner), inner_(inner) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return chunks_.ReadMultiBuffer(); }
  bool IsTimeoutReader() const override { return inner_.IsTimeoutReader(); }
  void Interrupt() override { inner_.Interrupt(); }
  bool WorksBesideLoop() const override { return chunks_.WorksBesideLoop(); }

 private:
  crypto::AuthenticationReader chunks_;
  buf::BufferedReader& inner_;
};

class ChunkWriter final : public buf::Writer {
 public:
  ChunkWriter(std::unique_ptr<crypto::Aead> aead, buf::Writer& inner)
      : chunks_(StreamFormat(std::move(aead)), inner), inner_(inner) {}
  // Never the end marker: nothing to write is nothing written.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    if (data.IsEmpty()) return [] -> Task<Result<>> { co_return {}; }();
    return chunks_.WriteMultiBuffer(std::move(data));
  }
  void Close() override { inner_.Close(); }
  void Interrupt() override { inner_.Interrupt(); }
  bool WorksBesideLoop() const override { return chunks_.WorksBesideLoop(); }

 private:
  crypto::AuthenticationWriter chunks_;
  buf::Writer& inner_;
};

// For the method without encryption.
class PlainReader final : public buf::Reader {
 public:
  explicit PlainReader(buf::Reader& inner) : inner_(inner) {}
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return inner_.ReadMultiBuffer(); }
  bool IsTimeoutReader() const override { return inner_.IsTimeoutReader(); }
  void Interrupt() override { inner_.Interrupt(); }

 private:
  buf::Reader& inner_;
};

class PlainWriter final : public buf::Writer {
 public:
  explicit PlainWriter(buf::Writer& inner) : inner_(inner) {}
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    return inner_.WriteMultiBuffer(std::move(data));
  }
  void Close() override { inner_.Close(); }
  void Interrupt() override { inner_.Interrupt(); }

 private:
  buf::Writer& inner_;
};

// Writes a fresh salt, and gives the writer that seals what follows it.
Task<Result<std::unique_ptr<buf::Writer>>> BeginStream(const MemoryAccount& account, buf::Writer& out,
                                                       MessageStart write_failure) {
  if (!account.Cipher.IsAEAD()) co_return std::make_unique<PlainWriter>(out);
  const Bytes salt = crypto::RandomBytes(account.Cipher.SaltSize);
  CO_TRY(Wrap(account.CheckIV(salt), "failed to mark outgoing iv"));
  CO_TRY(Wrap(co_await out.Write(salt), write_failure));
  co_return std::make_unique<ChunkWriter>(account.NewAead(salt), out);
}

}  // namespace

Task<Result<TCPSession>> ReadTCPSession(Validator& validator, buf::BufferedReader& in) {
  drain::BehaviorSeedLimitedDrainer drainer(static_cast<int64_t>(validator.GetBehaviorSeed()),
                                            kDrainFoundation, kDrainBase, kDrainRandom);
  // What has been read but not taken is still in `in`, and the drain counts it as it discards it.
  const auto refuse = [&](Error error) { return drain::WithError(drainer, in, std::move(error)); };

  // A user without encryption would wait here for more than a short request has.
  if (!validator.MatchesAnything()) {
    if (const Result<> filled = co_await in.Fill(kFirstRead); !filled)
      co_return co_await refuse(Fail("failed to read 50 bytes").Base(filled.error()));
  }
  std::array<uint8_t, kFirstRead> first;
  const size_t got = in.Held().Copy(first);
  auto match = validator.Get(std::span(first).first(got), protocol::RequestCommand::TCP);
  if (!match) {
    if (match.error().Is(ErrIVNotUnique))
      co_return co_await refuse(Fail("failed iv check").Base(match.error()));
    co_return co_await refuse(Fail("failed to match an user").Base(match.error()));
  }

  TCPSession session{.User = match->User};
  if (match->Aead) {
    drainer.AcknowledgeReceive(Validator::AccountOf(*session.User).Cipher.SaltSize + kSealedLength);
    in.Held().Advance(Validator::AccountOf(*session.User).Cipher.SaltSize);
    session.Chunks = std::make_unique<ChunkReader>(std::move(match->Aead), in);
  } else {
    session.Chunks = std::make_unique<PlainReader>(in);
  }
  session.Body = std::make_unique<buf::BufferedReader>(*session.Chunks);
  auto target = co_await kAddressCodec.Read(*session.Body, net::Network::TCP);
  if (!target) co_return co_await refuse(Fail("failed to read address").Base(target.error()));
  session.Target = std::move(*target);
  co_return session;
}

Task<Result<std::unique_ptr<buf::Writer>>> WriteTCPRequest(const MemoryAccount& account,
                                                           const net::Destination& target, buf::Writer& out) {
  auto body = CO_TRY(co_await BeginStream(account, out, "failed to write IV"));
  buf::Buffer header;
  CO_TRY(Wrap(kAddressCodec.Write(header, target), "failed to write address"));
  CO_TRY(Wrap(co_await body->WriteMultiBuffer(std::move(header)), "failed to write header"));
  co_return body;
}

Task<Result<std::unique_ptr<buf::Writer>>> WriteTCPResponse(const MemoryAccount& account, buf::Writer& out) {
  return BeginStream(account, out, "failed to write IV.");
}

Task<Result<std::unique_ptr<buf::Reader>>> ReadTCPResponse(const MemoryAccount& account,
                                                           buf::BufferedReader& in) {
  if (!account.Cipher.IsAEAD()) co_return std::make_unique<PlainReader>(in);
  const uint32_t seed = crypto::Crc32(BehaviorDigest(account));
  drain::BehaviorSeedLimitedDrainer drainer(seed, kDrainFoundation, kDrainBase, kDrainRandom);
  const Bytes salt = CO_TRY(Wrap(co_await in.ReadBytes(account.Cipher.SaltSize), "failed to read IV"));
  drainer.AcknowledgeReceive(salt.size());
  if (const Result<> fresh = account.CheckIV(salt); !fresh)
    co_return co_await drain::WithError(drainer, in, Fail("failed iv check").Base(fresh.error()));
  co_return std::make_unique<ChunkReader>(account.NewAead(salt), in);
}

Result<buf::Buffer> EncodeUDPPacket(const MemoryAccount& account, const net::Destination& address,
                                    ByteView payload) {
  buf::Buffer packet;
  crypto::FillRandom(packet.Extend(account.Cipher.SaltSize));
  TRY(Wrap(kAddressCodec.Write(packet, address), "failed to write address"));
  const size_t tag = account.Cipher.IsAEAD() ? crypto::Aead::kOverhead : 0;
  if (payload.size() + tag > packet.Room().size())
    return Fail("a datagram of ", payload.size(), " bytes is too long for a packet");
  packet.Write(payload);
  if (!account.Cipher.IsAEAD()) return packet;

  const ByteSpan salt = packet.Bytes().first(account.Cipher.SaltSize);
  const ByteSpan message = packet.Bytes().subspan(salt.size());
  const size_t plain_size = message.size();
  packet.Extend(tag);
  const std::unique_ptr<crypto::Aead> aead = account.NewAead(salt);
  aead->SealTo(packet.Bytes().subspan(salt.size()), Bytes(aead->NonceSize()), message.first(plain_size));
  return packet;
}

Result<protocol::UserPtr> DecodeUDPPacket(const Validator& validator, buf::Buffer& packet) {
  auto match = validator.Get(packet.Bytes(), protocol::RequestCommand::UDP);
  if (!match) {
    if (match.error().Is(ErrIVNotUnique)) return Fail("failed iv check").Base(match.error());
    return Fail("failed to match an user").Base(match.error());
  }
  if (match->Aead) {
    packet.Clear();
    packet.Write(match->Plaintext);
  }
  packet.UDP = TRY(Wrap(kAddressCodec.Parse(packet, net::Network::UDP), "failed to parse address"));
  return match->User;
}

Task<Result<>> PacketWriter::WriteMultiBuffer(buf::MultiBuffer datagrams) {
  buf::MultiBuffer packets;
  for (const buf::Buffer& datagram : datagrams) {
    auto packet = EncodeUDPPacket(account_, datagram.UDP.value_or(target_), datagram.Bytes());
    if (!packet) {
      WriteToLog(Fail("dropping a datagram").Base(packet.error()).AtWarning(), ctx_);
      continue;
    }
    packets.Append(std::move(*packet));
  }
  if (packets.IsEmpty()) co_return {};
  co_return co_await inner_.WriteMultiBuffer(std::move(packets));
}

PacketReader::PacketReader(const Context& ctx, protocol::UserPtr user, buf::Reader& inner)
    : ctx_(ctx), inner_(inner) {
  Must(only_user_.Add(std::move(user)));
}

Task<Result<buf::MultiBuffer>> PacketReader::ReadMultiBuffer() {
  for (;;) {
    buf::MultiBuffer packets = CO_TRY(co_await inner_.ReadMultiBuffer());
    buf::MultiBuffer datagrams;
    for (buf::Buffer& packet : packets) {
      if (const auto decoded = DecodeUDPPacket(only_user_, packet); !decoded) {
        WriteToLog(Fail("dropping an answer that does not open").Base(decoded.error()), ctx_);
        continue;
      }
      datagrams.Append(std::move(packet));
    }
    if (!datagrams.IsEmpty()) co_return datagrams;
  }
}

}  // namespace duvu::proxy::shadowsocks
