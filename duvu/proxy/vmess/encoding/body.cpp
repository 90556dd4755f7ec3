#include "duvu/proxy/vmess/encoding/body.h"

#include "duvu/common/crypto/chunk/authenticated_stream.h"
#include "duvu/common/crypto/chunk/chunk_stream.h"
#include "duvu/common/crypto/shake128.h"
#include "duvu/proxy/vmess/account.h"

namespace duvu::proxy::vmess::encoding {
namespace {

using protocol::SecurityType;

// Masks and padding lengths come from one stream, in the order in which they are drawn.
class ShakeSizeParser final : public crypto::ChunkSizeParser, public crypto::PaddingLengthGenerator {
 public:
  explicit ShakeSizeParser(ByteView iv) : shake_(iv) {}

  size_t SizeBytes() const override { return 2; }
  void Encode(uint16_t size, ByteSpan field) override {
    std::ranges::copy(BigEndian<uint16_t>(size ^ Next()), field.begin());
  }
  Result<size_t> Decode(ByteView field) override {
    return static_cast<uint16_t>(LoadBigEndian<uint16_t>(field) ^ Next());
  }

  uint16_t MaxPaddingLen() const override { return 64; }
  uint16_t NextPaddingLen() override { return Next() % MaxPaddingLen(); }

 private:
  uint16_t Next() {
    uint8_t pair[2];
    shake_.Read(pair);
    return LoadBigEndian<uint16_t>(pair);
  }

  crypto::Shake128 shake_;
};

// Gives unencrypted datagrams the framing and padding of encrypted ones.
class NoOpAuthenticator final : public crypto::Authenticator {
 public:
  size_t NonceSize() const override { return 0; }
  size_t Overhead() const override { return 0; }
  Result<ByteSpan> Open(ByteSpan out, ByteView sealed) override { return Seal(out, sealed); }
  Result<ByteSpan> Seal(ByteSpan out, ByteView plaintext) override {
    if (out.data() != plaintext.data()) std::ranges::copy(plaintext, out.begin());
    return out.first(plaintext.size());
  }
};

// The chunk's number and then the IV from its third byte. The number wraps; peers expect it to.
crypto::BytesGenerator GenerateChunkNonce(aead::Key nonce, size_t size) {
  return [nonce, size, count = uint16_t{0}]() mutable {
    std::ranges::copy(BigEndian(count++), nonce.begin());
    return ByteView(nonce).first(size);
  };
}

Bytes GenerateChacha20Poly1305Key(const aead::Key& key) {
  Bytes expanded;
  Append(expanded, crypto::Md5::Of(key));
  Append(expanded, crypto::Md5::Of(expanded));
  return expanded;
}

std::shared_ptr<crypto::AEADAuthenticator> NewAuthenticator(SecurityType security, const BodyKeys& keys) {
  auto cipher = security == SecurityType::AES128_GCM
                    ? crypto::NewAesGcm(keys.Key)
                    : crypto::NewChaCha20Poly1305(GenerateChacha20Poly1305Key(keys.Key));
  auto nonces = GenerateChunkNonce(keys.IV, cipher->NonceSize());
  return std::make_shared<crypto::AEADAuthenticator>(std::move(cipher), std::move(nonces));
}

// Without an authenticator the chunks are plain; without a size parser either, there are no chunks.
Result<crypto::ChunkFormat> FormatOf(const protocol::RequestHeader& request, const BodyKeys& keys,
                                     Direction direction) {
  const BodyKeys own = keys.For(direction);
  crypto::ChunkFormat format{.transfer_type = protocol::TransferTypeOf(request.Command)};
  if (request.Option.Has(RequestOptionChunkMasking)) {
    const auto shake = std::make_shared<ShakeSizeParser>(own.IV);
    format.size_parser = shake;
    if (request.Option.Has(RequestOptionGlobalPadding)) format.padding = shake;
  } else if (request.Option.Has(RequestOptionGlobalPadding)) {
    return Fail("invalid option: RequestOptionGlobalPadding");
  } else {
    format.size_parser = std::make_shared<crypto::PlainChunkSizeParser>();
  }

  if (request.Security == SecurityType::NONE) {
    if (!request.Option.Has(RequestOptionChunkStream)) return crypto::ChunkFormat();
    if (format.transfer_type == protocol::TransferType::Packet)
      format.auth = std::make_shared<NoOpAuthenticator>();
    return format;
  }
  if (request.Security != SecurityType::AES128_GCM && request.Security != SecurityType::CHACHA20_POLY1305) {
    return Fail("invalid option: Security");
  }
  format.auth = NewAuthenticator(request.Security, own);
  if (request.Option.Has(RequestOptionAuthenticatedLength)) {
    // From the request's keys in both directions.
    const BodyKeys length_keys{aead::KDF16(keys.Key, "auth_len"), keys.IV};
    format.size_parser =
        std::make_shared<crypto::AEADChunkSizeParser>(NewAuthenticator(request.Security, length_keys));
  }
  return format;
}

template <class Stream>
std::shared_ptr<Stream> Borrowed(Stream& stream) {
  return {std::shared_ptr<void>(), &stream};
}

}  // namespace

BodyKeys BodyKeys::For(Direction direction) const {
  if (direction == Direction::Request) return *this;
  return {aead::First16(crypto::Sha256::Of(Key)), aead::First16(crypto::Sha256::Of(IV))};
}

Result<std::shared_ptr<buf::Writer>> EncodeBody(const protocol::RequestHeader& request, const BodyKeys& keys,
                                                Direction direction, buf::Writer& out) {
  crypto::ChunkFormat format = TRY(FormatOf(request, keys, direction));
  if (format.auth) return std::make_shared<crypto::AuthenticationWriter>(std::move(format), out);
  if (format.size_parser) return std::make_shared<crypto::ChunkStreamWriter>(format.size_parser, out);
  return Borrowed(out);
}

Result<std::shared_ptr<buf::Reader>> DecodeBody(const protocol::RequestHeader& request, const BodyKeys& keys,
                                                Direction direction, buf::BufferedReader& in) {
  crypto::ChunkFormat format = TRY(FormatOf(request, keys, direction));
  if (format.auth) return std::make_shared<crypto::AuthenticationReader>(std::move(format), in);
  if (format.size_parser) return std::make_shared<crypto::ChunkStreamReader>(format.size_parser, in);
  return Borrowed(in);
}

Task<Result<>> EndBody(const protocol::RequestHeader& request, buf::Writer& body) {
  const MemoryAccount* account = CO_TRY(AccountOf(request.User));
  if (!request.Option.Has(RequestOptionChunkStream) || account->NoTerminationSignal) co_return {};
  co_return co_await body.WriteMultiBuffer({});
}

}  // namespace duvu::proxy::vmess::encoding
