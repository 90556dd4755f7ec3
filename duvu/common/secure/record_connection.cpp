#include "duvu/common/secure/record_connection.h"

#include <atomic>
#include <vector>

#include <openssl/err.h>
#include <openssl/x509.h>

#include "duvu/common/async/compute_thread.h"
#include "duvu/common/async/wait.h"

namespace duvu::secure {
namespace {

constexpr size_t kMaxRecordPayload = 16384;
// Below this much a write is sealed on the loop: handing it over would cost more than it spares.
constexpr size_t kBytesWorthSealingApart = 64 << 10;
// What the loop sends of a write sealed apart while the thread goes on, so that it makes no smaller writes.
constexpr size_t kBuffersPerStep = 4;

// Seals the data into records, each as full as the data allows: gathering buffers costs less than sealing,
// and later opening, twice as many. It drops no buffer, so that the compute thread may run it.
bool Seal(SSL* ssl, const buf::MultiBuffer& data) {
  std::array<uint8_t, kMaxRecordPayload> gathered;
  for (size_t offset = 0, total = data.Len(); offset < total;) {
    const ByteView payload =
        data.Peek(offset, std::span(gathered).first(std::min(total - offset, gathered.size())));
    size_t size = 0;
    if (!SSL_write_ex(ssl, payload.data(), payload.size(), &size)) return false;
    offset += size;
  }
  return true;
}

}  // namespace

// A write sealed on the compute thread. The loop takes every buffer for the records beforehand, and frees
// them, as it does those of the plaintext: the thread only fills them, in order, and what would not fit goes
// into bytes of its own. The job holds the SSL object by a reference of its own, which nobody else uses until
// the job is over, and a connection closed meanwhile touches nothing of it. Its end comes by a post that
// holds it, so that all of it is freed on the loop. The loop sleeps while it waits for records, and the
// thread wakes it by a post once there are as many as it waits for.
struct RecordConnection::Sealing : std::enable_shared_from_this<Sealing> {
  // The one that runs on this thread, for the BIO.
  static thread_local Sealing* running;

  SslPtr ssl;
  buf::MultiBuffer plaintext;
  std::vector<buf::Buffer> records;
  // The thread's until the job is over.
  size_t filling = 0;
  Bytes spilled;
  std::optional<Error> failure;
  // How many of the records' buffers are full, for the loop to take while the job runs.
  std::atomic<size_t> filled = 0;
  // How many full buffers the loop sleeps until, or none while it does not sleep.
  std::atomic<size_t> awaited = 0;
  // The loop's.
  size_t taken = 0;
  bool over = false;
  WaitQueue changed;

  void Add(ByteView bytes) {
    for (; !bytes.empty() && filling < records.size(); Filled(++filling)) {
      buf::Buffer& buffer = records[filling];
      const size_t count = std::min(bytes.size(), buffer.Room().size());
      std::copy_n(bytes.data(), count, buffer.Extend(count).data());
      bytes = bytes.subspan(count);
      if (!buffer.IsFull()) return;
    }
    spilled.insert(spilled.end(), bytes.begin(), bytes.end());
  }

  // On the thread. The loop sets what it waits for before it looks at `filled` a last time, and the thread
  // sets `filled` before it looks at what the loop waits for, so one of them sees the other's.
  void Filled(size_t count) {
    filled.store(count, std::memory_order_seq_cst);
    size_t wanted = awaited.load(std::memory_order_seq_cst);
    if (wanted == 0 || count < wanted || !awaited.compare_exchange_strong(wanted, 0)) return;
    Post([self = shared_from_this()] { self->changed.WakeAll(); });
  }

  // On the loop: whether it must sleep until `count` buffers are full, or the job is over. A wake-up that
  // comes after the loop stopped waiting finds nobody, and does no harm.
  bool Await(size_t count) {
    awaited.store(count, std::memory_order_seq_cst);
    if (filled.load(std::memory_order_seq_cst) < count) return true;
    awaited.store(0, std::memory_order_relaxed);
    return false;
  }

  // The full buffers not taken yet, and once the job is over all the rest.
  buf::MultiBuffer Take() {
    const size_t until = over ? records.size() : filled.load(std::memory_order_acquire);
    buf::MultiBuffer taken_now;
    taken_now.Reserve(until - taken + 1);
    for (; taken < until; ++taken) {
      if (!records[taken].IsEmpty()) taken_now.Append(std::move(records[taken]));
    }
    if (over) taken_now.MergeBytes(spilled);
    return taken_now;
  }
};

thread_local RecordConnection::Sealing* RecordConnection::Sealing::running = nullptr;

const BIO_METHOD* RecordConnection::BufferMethod() {
  static const BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "buffers");
    BIO_meth_set_read_ex(made, [](BIO* bio, char* out, size_t size, size_t* taken) {
      // Nothing is read beside the loop, where the buffers of what was received may not be freed.
      auto& self = *static_cast<RecordConnection*>(BIO_get_data(bio));
      *taken = Sealing::running ? 0 : self.incoming_.SplitBytes({reinterpret_cast<uint8_t*>(out), size});
      BIO_clear_retry_flags(bio);
      if (*taken == 0) BIO_set_retry_read(bio);
      return *taken == 0 ? 0 : 1;
    });
    BIO_meth_set_write_ex(made, [](BIO* bio, const char* data, size_t size, size_t* written) {
      if (Sealing* sealing = Sealing::running) {
        sealing->Add(AsBytes({data, size}));
      } else {
        static_cast<RecordConnection*>(BIO_get_data(bio))->outgoing_.MergeBytes(AsBytes({data, size}));
      }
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
    CO_TRY(co_await SealedApart());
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
  CO_TRY(co_await SealedApart());
  if (WorthSealingApart(data)) co_return co_await WriteSealedApart(std::move(data));
  CO_TRY(Encrypt(std::move(data)));
  co_return co_await Flush();
}

Task<Result<>> RecordConnection::CloseWrite() {
  if (!established_) CO_TRY(co_await Handshake());
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (failure_) co_return *failure_;
  CO_TRY(co_await SealedApart());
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
  if (!Seal(ssl_.get(), data)) return Break("write");
  return {};
}

// Only with nothing else in flight: what waits to be sent goes first, and a key update stays on the loop.
bool RecordConnection::WorthSealingApart(const buf::MultiBuffer& data) const {
  return data.Len() >= kBytesWorthSealingApart && !failure_ && flushed_ && outgoing_.IsEmpty() &&
         SSL_is_init_finished(ssl_.get()) && SSL_get_key_update_type(ssl_.get()) == SSL_KEY_UPDATE_NONE &&
         !(SSL_get_shutdown(ssl_.get()) & SSL_SENT_SHUTDOWN);
}

// Records leave in steps as the thread seals them. A write given up or failed while the job runs leaves the
// connection unable to write, as a failed flush does; the job still ends before anyone touches the SSL.
Task<Result<>> RecordConnection::WriteSealedApart(buf::MultiBuffer data) {
  const size_t total = data.Len();
  const size_t most_records = total / kMaxRecordPayload + 2;
  const size_t most_bytes = total + most_records * (SSL3_RT_HEADER_LENGTH + SSL3_RT_MAX_ENCRYPTED_OVERHEAD);
  auto sealing = std::make_shared<Sealing>();
  sealing->records.resize(most_bytes / buf::kSize + 1);
  SSL_up_ref(ssl_.get());
  sealing->ssl.reset(ssl_.get());
  sealing->plaintext = std::move(data);
  sealing_ = sealing;
  flushed_ = false;
  RunOnComputeThread([sealing]() mutable {
    Sealing::running = sealing.get();
    ERR_clear_error();
    if (!Seal(sealing->ssl.get(), sealing->plaintext)) sealing->failure = openssl::LastError();
    Sealing::running = nullptr;
    Post([sealing = std::move(sealing)] {
      sealing->over = true;
      sealing->changed.WakeAll();
    });
  });

  for (;;) {
    const bool over = sealing->over;
    if (over && sealing->failure) {
      sealing_ = nullptr;
      co_return Break("write", *sealing->failure);
    }
    if (over || sealing->filled.load(std::memory_order_acquire) - sealing->taken >= kBuffersPerStep) {
      buf::MultiBuffer records = sealing->Take();
      if (!records.IsEmpty()) CO_TRY(co_await inner_->WriteMultiBuffer(std::move(records)));
      if (over) break;
      continue;
    }
    if (sealing->Await(sealing->taken + kBuffersPerStep)) CO_TRY(co_await sealing->changed.Wait());
  }
  sealing_ = nullptr;
  flushed_ = true;
  co_return {};
}

// Waits until no job holds the SSL object.
Task<Result<>> RecordConnection::SealedApart() {
  while (sealing_ && !sealing_->over) {
    // Whoever else ends the write may let go of the job meanwhile.
    const std::shared_ptr<Sealing> job = sealing_;
    CO_TRY(co_await job->changed.Wait());
  }
  sealing_ = nullptr;
  co_return {};
}

bool RecordConnection::InsideRecord() const {
  constexpr std::string_view kReadingBody = "RB";
  return SSL_has_pending(ssl_.get()) || SSL_rstate_string(ssl_.get()) == kReadingBody;
}

// A reason that one of our callbacks gave says more than OpenSSL's.
Error RecordConnection::Break(std::string_view activity, Error reported) {
  failure_ = Fail("TLS ", activity, " failed").Base(failure_.value_or(reported));
  return *failure_;
}

}  // namespace duvu::secure
