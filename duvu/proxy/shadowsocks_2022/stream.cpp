#include "duvu/proxy/shadowsocks_2022/stream.h"

#include "duvu/common/crypto/aes.h"
#include "duvu/common/crypto/chunk/authenticated_stream.h"
#include "duvu/common/crypto/random.h"
#include "duvu/common/protocol/address_codec.h"

namespace duvu::proxy::shadowsocks_2022 {
namespace {

using protocol::kSocksCodec;

constexpr uint8_t kRequest = 0, kResponse = 1;
constexpr size_t kFixedRequest = 1 + 8 + 2;
constexpr size_t kIdentitySize = 16;
constexpr size_t kMaxPadding = 900;
constexpr size_t kMaxBlock = UINT16_MAX;
constexpr int64_t kSaltLifetime = 60;

// Chunks carry up to 64 KiB less one, which the tag then follows.
crypto::ChunkFormat FormatOf(std::shared_ptr<crypto::AEADAuthenticator> auth) {
  return {.auth = auth,
          .size_parser = std::make_shared<crypto::AEADChunkSizeParser>(auth, kMaxBlock + kTagSize)};
}

Bytes Seal(crypto::AEADAuthenticator& auth, ByteView plaintext) {
  Bytes sealed(plaintext.size() + kTagSize);
  Must(auth.Seal(sealed, plaintext));
  return sealed;
}

Task<Result<Bytes>> ReadSealed(crypto::AEADAuthenticator& auth, buf::BufferedReader& in, size_t plain_size,
                               MessageStart failure) {
  const Bytes sealed = CO_TRY(NoEOF(co_await in.ReadBytes(plain_size + kTagSize)));
  Bytes plain(plain_size);
  CO_TRY(Wrap(auth.Open(plain, sealed), failure));
  co_return plain;
}

void AppendTime(Bytes& out) { Append(out, BigEndian(static_cast<uint64_t>(UnixNow()))); }

}  // namespace

bool SaltPool::Check(ByteView salt, int64_t now) {
  while (!by_age_.empty() && by_age_.front().first + kSaltLifetime < now) {
    salts_.erase(by_age_.front().second);
    by_age_.pop_front();
  }
  std::string key(AsText(salt));
  if (!salts_.insert(key).second) return false;
  by_age_.emplace_back(now, std::move(key));
  return true;
}

struct SealedReader::Chunks {
  crypto::AuthenticationReader reader;
  buf::BufferedReader& in;
};

SealedReader::SealedReader(std::shared_ptr<crypto::AEADAuthenticator> auth, buf::BufferedReader& in,
                           buf::MultiBuffer first)
    : first_(std::move(first)), chunks_(new Chunks{{FormatOf(std::move(auth)), in}, in}) {}

SealedReader::~SealedReader() = default;

Task<Result<buf::MultiBuffer>> SealedReader::ReadMultiBuffer() {
  if (!first_.IsEmpty())
    return
        [](buf::MultiBuffer first) -> Task<Result<buf::MultiBuffer>> { co_return first; }(std::move(first_));
  return chunks_->reader.ReadMultiBuffer();
}

bool SealedReader::IsTimeoutReader() const { return chunks_->in.IsTimeoutReader(); }
void SealedReader::Interrupt() { chunks_->in.Interrupt(); }
bool SealedReader::WorksBesideLoop() const { return chunks_->reader.WorksBesideLoop(); }

struct SealedWriter::Chunks {
  crypto::AuthenticationWriter writer;
};

SealedWriter::SealedWriter(std::shared_ptr<crypto::AEADAuthenticator> auth, buf::Writer& out)
    : out_(out), chunks_(new Chunks{{FormatOf(std::move(auth)), out}}) {}

SealedWriter::~SealedWriter() = default;

bool SealedWriter::WorksBesideLoop() const { return chunks_->writer.WorksBesideLoop(); }

Task<Result<>> SealedWriter::WriteMultiBuffer(buf::MultiBuffer data) {
  if (data.IsEmpty()) co_return {};
  co_return co_await chunks_->writer.WriteMultiBuffer(std::move(data));
}

std::shared_ptr<crypto::AEADAuthenticator> NewStreamAuth(const Method& method, ByteView key, ByteView salt) {
  return std::make_shared<crypto::AEADAuthenticator>(NewSessionAead(method, key, salt),
                                                     crypto::GenerateAEADNonceWithSize(12));
}

Result<buf::MultiBuffer> EncodeRequest(const Method& method, const std::vector<Bytes>& keys,
                                       const net::Destination& target, buf::MultiBuffer& first, Bytes& salt,
                                       std::shared_ptr<crypto::AEADAuthenticator>& auth) {
  salt = crypto::RandomBytes(method.KeySize);
  Bytes flight = salt;
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    Append(flight, crypto::AesBlock(IdentitySubkey(keys[i], salt)).Encrypt(HashOf(keys[i + 1])));
  auth = NewStreamAuth(method, keys.back(), salt);

  Bytes variable;
  TRY(kSocksCodec.Write(variable, target));
  // Data or padding must follow, and padding hides the length of a short request.
  const size_t padding = first.IsEmpty() ? 1 + crypto::RandomBelow(kMaxPadding) : 0;
  Append(variable, BigEndian(static_cast<uint16_t>(padding)));
  Append(variable, crypto::RandomBytes(padding));
  const buf::MultiBuffer payload = first.SplitSize(std::min(first.Len(), kMaxBlock - variable.size()));
  const size_t header_size = variable.size();
  variable.resize(header_size + payload.Len());
  payload.Copy(std::span(variable).subspan(header_size));

  Bytes fixed{kRequest};
  AppendTime(fixed);
  Append(fixed, BigEndian(static_cast<uint16_t>(variable.size())));
  Append(flight, Seal(*auth, fixed));
  Append(flight, Seal(*auth, variable));
  return buf::MultiBuffer::FromBytes(flight);
}

Task<Result<Request>> ReadRequest(const ServerKeys& keys, SaltPool& salts, buf::BufferedReader& in) {
  const Method& method = *keys.Cipher;
  const size_t identity = keys.Find ? kIdentitySize : 0;
  CO_TRY(co_await in.Fill(1));
  if (in.BufferedBytes() < method.KeySize + identity + kFixedRequest + kTagSize)
    co_return Fail("header too short: ", in.BufferedBytes());

  Request request{.User = keys.User, .Key = keys.Key, .Salt = CO_TRY(co_await in.ReadBytes(method.KeySize))};
  if (keys.Find) {
    const auto block = CO_TRY(co_await in.ReadArray<kIdentitySize>());
    const auto hash = crypto::AesBlock(IdentitySubkey(keys.Key, request.Salt)).Decrypt(block);
    std::tie(request.User, request.Key) = CO_TRY(keys.Find(hash));
  }
  auto auth = NewStreamAuth(method, request.Key, request.Salt);
  const Bytes fixed = CO_TRY(co_await ReadSealed(*auth, in, kFixedRequest, "bad header"));
  if (fixed[0] != kRequest) co_return Fail("bad header type: ", fixed[0]);
  CO_TRY(CheckTime(std::span(fixed).subspan(1, 8)));
  if (!salts.Check(request.Salt, UnixNow())) co_return Fail("salt not unique");

  const uint16_t length = LoadBigEndian<uint16_t>(std::span(fixed).subspan(9));
  const Bytes variable = CO_TRY(co_await ReadSealed(*auth, in, length, "bad request header"));
  ByteView rest = variable;
  request.Target = CO_TRY(Wrap(kSocksCodec.Parse(rest), "bad request address"));
  if (rest.size() < 2) co_return Fail("bad padding length");
  const size_t padding = LoadBigEndian<uint16_t>(rest);
  rest = rest.subspan(2);
  if (padding > rest.size()) co_return Fail("padding runs past its header");
  rest = rest.subspan(padding);
  if (rest.empty() && padding == 0) co_return Fail("no padding and no payload");
  request.Body = std::make_unique<SealedReader>(std::move(auth), in, buf::MultiBuffer::FromBytes(rest));
  co_return request;
}

buf::MultiBuffer EncodeResponse(const Method& method, ByteView key, ByteView request_salt,
                                buf::MultiBuffer& first, std::shared_ptr<crypto::AEADAuthenticator>& auth) {
  Bytes flight = crypto::RandomBytes(method.KeySize);
  auth = NewStreamAuth(method, key, flight);
  const buf::MultiBuffer payload = first.SplitSize(std::min(first.Len(), kMaxBlock));
  Bytes fixed{kResponse};
  AppendTime(fixed);
  Append(fixed, request_salt);
  Append(fixed, BigEndian(static_cast<uint16_t>(payload.Len())));
  Append(flight, Seal(*auth, fixed));
  Bytes data(payload.Len());
  payload.Copy(data);
  Append(flight, Seal(*auth, data));
  return buf::MultiBuffer::FromBytes(flight);
}

Task<Result<std::unique_ptr<SealedReader>>> ReadResponse(const Method& method, ByteView key,
                                                         ByteView request_salt, buf::BufferedReader& in) {
  const Bytes salt = CO_TRY(co_await in.ReadBytes(method.KeySize));
  auto auth = NewStreamAuth(method, key, salt);
  const Bytes fixed =
      CO_TRY(co_await ReadSealed(*auth, in, 1 + 8 + method.KeySize + 2, "bad response header"));
  if (fixed[0] != kResponse) co_return Fail("bad header type: ", fixed[0]);
  CO_TRY(CheckTime(std::span(fixed).subspan(1, 8)));
  if (!std::ranges::equal(std::span(fixed).subspan(9, method.KeySize), request_salt))
    co_return Fail("bad request salt");
  const uint16_t length = LoadBigEndian<uint16_t>(std::span(fixed).subspan(9 + method.KeySize));
  const Bytes first = CO_TRY(co_await ReadSealed(*auth, in, length, "bad response payload"));
  co_return std::make_unique<SealedReader>(std::move(auth), in, buf::MultiBuffer::FromBytes(first));
}

Result<> IgnoreOrdinaryEnd(Result<> result) {
  if (result) return result;
  const Error& error = result.error();
  for (const Error* sentinel :
       {&ErrEOF, &ErrClosedPipe, &ErrClosedConnection, &ErrCanceled, &ErrDeadlineExceeded}) {
    if (error.Is(*sentinel)) return {};
  }
  const std::error_code code = error.Cause().Code();
  if (code == std::errc::connection_reset || code == std::errc::broken_pipe) return {};
  return result;
}

}  // namespace duvu::proxy::shadowsocks_2022
