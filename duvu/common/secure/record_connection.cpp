#include "duvu/common/secure/record_connection.h"

#include <openssl/err.h>
#include <openssl/x509.h>

namespace duvu::secure {
namespace {

constexpr size_t kMaxRecordPayload = 16384;

}  // namespace

const BIO_METHOD* RecordConnection::BufferMethod() {
  static const BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "buffers");
    BIO_meth_set_read_ex(made, [](BIO* bio, char* out, size_t size, size_t* taken) {
      auto& self = *static_cast<RecordConnection*>(BIO_get_data(bio));
      *taken = self.incoming_.SplitBytes({reinterpret_cast<uint8_t*>(out), size});
      BIO_clear_retry_flags(bio);
      if (*taken == 0) BIO_set_retry_read(bio);
      return *taken == 0 ? 0 : 1;
    });
    BIO_meth_set_write_ex(made, [](BIO* bio, const char* data, size_t size, size_t* written) {
      static_cast<RecordConnection*>(BIO_get_data(bio))->outgoing_.MergeBytes(AsBytes({data, size}));
      *written = size;
      return 1;
    });
    BIO_meth_set_ctrl(made, [](BIO*, int command, long, void*) -> long { return command == BIO_CTRL_FLUSH; });
    return made;
  }();
  return method;
}

RecordConnection::RecordConnection(net::ConnectionPtr inner, std::shared_ptr<Context> context, SslPtr ssl,
                                   std::string expected_name)
    : Connection(std::move(inner)),
      context_(std::move(context)),
      ssl_(std::move(ssl)),
      expected_name_(std::move(expected_name)) {
  BIO* bio = BIO_new(BufferMethod());
  BIO_set_data(bio, this);
  BIO_set_init(bio, true);
  SSL_set_bio(ssl_.get(), bio, bio);
  SSL_set_app_data(ssl_.get(), this);
}

Task<Result<>> RecordConnection::Handshake() {
  const auto lock = CO_TRY(co_await handshaking_.Lock());
  while (!established_) {
    if (failure_) co_return *failure_;
    ERR_clear_error();
    const int status = SSL_get_error(ssl_.get(), SSL_do_handshake(ssl_.get()));
    if (status != SSL_ERROR_NONE && status != SSL_ERROR_WANT_READ) {
      const Error error = Break("handshake");
      // The alert, which the peer may no longer be there to hear.
      std::ignore = co_await Flush();
      co_return error;
    }
    CO_TRY(co_await Flush());
    established_ = status == SSL_ERROR_NONE;
    if (!established_) CO_TRY(Wrap(NoEOF(co_await Receive()), "TLS handshake failed"));
  }
  co_return {};
}

std::vector<Bytes> RecordConnection::PeerCertificates() const {
  std::vector<Bytes> chain;
  if (!established_) return chain;
  // A client's view of the chain has the server's own certificate first; a server's lacks the client's.
  const STACK_OF(X509)* certificates = SSL_get_peer_cert_chain(ssl_.get());
  for (int i = 0; certificates && i < sk_X509_num(certificates); ++i) {
    X509* certificate = sk_X509_value(certificates, i);
    const int size = i2d_X509(certificate, nullptr);
    if (size <= 0) continue;
    Bytes der(static_cast<size_t>(size));
    uint8_t* out = der.data();
    i2d_X509(certificate, &out);
    chain.push_back(std::move(der));
  }
  return chain;
}

ConnectionState RecordConnection::State() const {
  if (!established_) return {};
  const char* name = SSL_get_servername(ssl_.get(), TLSEXT_NAMETYPE_host_name);
  const uint8_t* protocol = nullptr;
  unsigned protocol_size = 0;
  SSL_get0_alpn_selected(ssl_.get(), &protocol, &protocol_size);
  return {
      .Version = static_cast<uint16_t>(SSL_version(ssl_.get())),
      .ServerName = name ? name : "",
      .NegotiatedProtocol = std::string(AsText({protocol, protocol_size})),
      .DidResume = SSL_session_reused(ssl_.get()) == 1,
  };
}

Task<Result<buf::MultiBuffer>> RecordConnection::ReadMultiBuffer() {
  if (!established_) CO_TRY(co_await Handshake());
  if (direct_reads_) {
    if (incoming_.IsEmpty()) co_return co_await inner_->ReadMultiBuffer();
    co_return std::move(incoming_);
  }
  for (;;) {
    if (buf::MultiBuffer plaintext = Decrypt(); !plaintext.IsEmpty()) co_return plaintext;
    if (failure_) co_return *failure_;
    if (peer_finished_) co_return ErrEOF;
    // Many peers hang up without a closing alert, so an end between records counts as clean.
    const Result<> received = co_await Receive();
    if (!received) co_return (InsideRecord() ? NoEOF(received) : received).error();
  }
}

Task<Result<>> RecordConnection::WriteMultiBuffer(buf::MultiBuffer data) {
  if (!established_) CO_TRY(co_await Handshake());
  // The state of this moment decides, not the one after waiting for the lock.
  const bool direct = direct_writes_;
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (direct) co_return co_await inner_->WriteMultiBuffer(std::move(data));
  CO_TRY(Encrypt(std::move(data)));
  co_return co_await Flush();
}

Task<Result<>> RecordConnection::CloseWrite() {
  if (!established_) CO_TRY(co_await Handshake());
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (failure_) co_return *failure_;
  if (!direct_writes_) {
    SSL_shutdown(ssl_.get());
    CO_TRY(co_await Flush());
  }
  co_return co_await inner_->CloseWrite();
}

void RecordConnection::Close() {
  if (flushed_ && !direct_writes_) {
    const bool said_goodbye = SSL_get_shutdown(ssl_.get()) & SSL_SENT_SHUTDOWN;
    if (established_ && !failure_ && !said_goodbye) SSL_shutdown(ssl_.get());
    inner_->CloseAfter(AsBytes(outgoing_.String()));
  }
  Interrupt();
}

void RecordConnection::CloseAfter(ByteView last_bytes) {
  if (established_ && !direct_writes_ && !writing_.Locked()) {
    (void)Encrypt(buf::MultiBuffer::FromBytes(last_bytes));
  }
  Close();
}

void RecordConnection::Interrupt() {
  if (!failure_) failure_ = ErrClosedConnection;
  flushed_ = false;
  incoming_ = {};
  outgoing_ = {};
  inner_->Interrupt();
}

void RecordConnection::SwitchReadsToDirect() {
  Require(record_by_record_, "direct copy was not prepared");
  direct_reads_ = true;
}

Task<Result<>> RecordConnection::Receive() {
  buf::MultiBuffer received = CO_TRY(co_await inner_->ReadMultiBuffer());
  incoming_.MergeMulti(std::move(received));
  co_return {};
}

// All records of a write leave in one write.
Task<Result<>> RecordConnection::Flush() {
  if (outgoing_.IsEmpty()) co_return {};
  flushed_ = false;
  const Result<> written = co_await inner_->WriteMultiBuffer(std::move(outgoing_));
  flushed_ = written.has_value();
  // The peer would miss a record; but what it has sent can still be read, once the handshake is over.
  if (!written && !established_ && !failure_) failure_ = written.error();
  co_return written;
}

// What can be decrypted without waiting. An end or a failure behind it is noted for the next read.
buf::MultiBuffer RecordConnection::Decrypt() {
  buf::MultiBuffer plaintext;
  if (failure_ || peer_finished_ || incoming_.IsEmpty()) return plaintext;
  plaintext.Reserve(incoming_.Count() + 2);
  ERR_clear_error();

  buf::Buffer buffer;
  do {
    if (buffer.IsFull()) plaintext.Append(std::exchange(buffer, {}));
    size_t size = 0;
    if (!SSL_read_ex(ssl_.get(), buffer.Room().data(), buffer.Room().size(), &size)) {
      const int status = SSL_get_error(ssl_.get(), 0);
      peer_finished_ = status == SSL_ERROR_ZERO_RETURN;
      if (!peer_finished_ && status != SSL_ERROR_WANT_READ) std::ignore = Break("read");
      break;
    }
    buffer.Extend(size);
  } while (SSL_pending(ssl_.get()) > 0 || (!record_by_record_ && !incoming_.IsEmpty()));
  if (!buffer.IsEmpty()) plaintext.Append(std::move(buffer));

  // Answers to the peer's requests wait for our next write; a peer that only asks must not fill the memory.
  if (outgoing_.Count() > 1 && !failure_) failure_ = Fail("too many TLS messages that carry no data");
  return plaintext;
}

Result<> RecordConnection::Encrypt(buf::MultiBuffer data) {
  if (failure_) return *failure_;
  if (!flushed_ || SSL_get_shutdown(ssl_.get()) & SSL_SENT_SHUTDOWN) return ErrClosedConnection;
  outgoing_.Reserve(data.Count() + 1);
  ERR_clear_error();

  // Gathering buffers into full records costs less than sealing, and later opening, twice as many.
  std::array<uint8_t, kMaxRecordPayload> gathered;
  while (!data.IsEmpty()) {
    const ByteView payload =
        data.Count() == 1 ? data.begin()->Bytes() : std::span(gathered).first(data.Copy(gathered));
    size_t size = 0;
    if (!SSL_write_ex(ssl_.get(), payload.data(), payload.size(), &size)) return Break("write");
    data.Advance(size);
  }
  return {};
}

bool RecordConnection::InsideRecord() const {
  constexpr std::string_view kReadingBody = "RB";
  return SSL_has_pending(ssl_.get()) || SSL_rstate_string(ssl_.get()) == kReadingBody;
}

// A reason that one of our callbacks gave says more than OpenSSL's.
Error RecordConnection::Break(std::string_view activity) {
  const Error reported = openssl::LastError();
  failure_ = Fail("TLS ", activity, " failed").Base(failure_.value_or(reported));
  return *failure_;
}

}  // namespace duvu::secure
