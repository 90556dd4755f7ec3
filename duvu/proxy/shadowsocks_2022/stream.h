// What Shadowsocks 2022 puts on a TCP stream. Each direction has its own salt and subkey; after the salt come
// two sealed header blocks, then sealed chunks whose nonces go on from the headers'.
//
//   request:   salt  identity...  [0x00 time len]  [address padlen padding first-data]  chunks
//   response:  salt  [0x01 time request-salt len]  [first-data]  chunks
//   chunk:     [len]  [data]
#pragma once

#include <deque>
#include <functional>
#include <unordered_set>

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/crypto/chunk/authenticator.h"
#include "duvu/common/protocol/user.h"
#include "duvu/proxy/shadowsocks_2022/method.h"

namespace duvu::proxy::shadowsocks_2022 {

// The salts of the last minute, exactly, so that none is taken twice.
class SaltPool {
 public:
  // True when the salt is new, which it then no longer is.
  bool Check(ByteView salt, int64_t now);

 private:
  std::deque<std::pair<int64_t, std::string>> by_age_;
  std::unordered_set<std::string> salts_;
};

// The data behind the headers, in chunks, with what came in the header first.
class SealedReader final : public buf::Reader {
 public:
  SealedReader(std::shared_ptr<crypto::AEADAuthenticator> auth, buf::BufferedReader& in,
               buf::MultiBuffer first);
  ~SealedReader() override;
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override;
  bool IsTimeoutReader() const override;
  void Interrupt() override;
  bool WorksBesideLoop() const override;

 private:
  struct Chunks;
  buf::MultiBuffer first_;
  std::unique_ptr<Chunks> chunks_;
};

// Seals what is written into chunks. Nothing to write writes nothing; the stream ends when `out` is closed.
class SealedWriter final : public buf::Writer {
 public:
  SealedWriter(std::shared_ptr<crypto::AEADAuthenticator> auth, buf::Writer& out);
  ~SealedWriter() override;
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override;
  void Close() override { out_.Close(); }
  void Interrupt() override { out_.Interrupt(); }
  bool WorksBesideLoop() const override;

 private:
  struct Chunks;
  buf::Writer& out_;
  std::unique_ptr<Chunks> chunks_;
};

// One direction's seal, counting its nonces from zero.
std::shared_ptr<crypto::AEADAuthenticator> NewStreamAuth(const Method& method, ByteView key, ByteView salt);

// The client's first flight: salt, identity headers for all keys but the last, and both header blocks with as
// much of `first` as they hold, which it takes. Gives the seal of what follows in `auth`, and the salt.
Result<buf::MultiBuffer> EncodeRequest(const Method& method, const std::vector<Bytes>& keys,
                                       const net::Destination& target, buf::MultiBuffer& first, Bytes& salt,
                                       std::shared_ptr<crypto::AEADAuthenticator>& auth);

struct Request {
  protocol::UserPtr User;
  Bytes Key;
  net::Destination Target;
  Bytes Salt;
  std::unique_ptr<SealedReader> Body;
};

// Finds the user whose key an identity header names; absent for a server of one key.
using FindUser = std::function<Result<std::pair<protocol::UserPtr, Bytes>>(const KeyHash&)>;

struct ServerKeys {
  const Method* Cipher;
  // The server's own key: of the single user, or of the identity headers.
  Bytes Key;
  // The single user, when there are no identity headers.
  protocol::UserPtr User;
  FindUser Find;
};

// Reads and checks a request. On failure the caller must not close at once: see Refuse.
Task<Result<Request>> ReadRequest(const ServerKeys& keys, SaltPool& salts, buf::BufferedReader& in);

// The server's first flight, with as much of `first` as its header holds, which it takes. It must carry data.
buf::MultiBuffer EncodeResponse(const Method& method, ByteView key, ByteView request_salt,
                                buf::MultiBuffer& first, std::shared_ptr<crypto::AEADAuthenticator>& auth);

Task<Result<std::unique_ptr<SealedReader>>> ReadResponse(const Method& method, ByteView key,
                                                         ByteView request_salt, buf::BufferedReader& in);

// Success for an ordinary end: a close, a reset, a cancellation or a deadline.
Result<> IgnoreOrdinaryEnd(Result<> result);

}  // namespace duvu::proxy::shadowsocks_2022
