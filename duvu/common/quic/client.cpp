/*
 * Runs a QUIC client connection on ngtcp2 and GnuTLS and shows its streams as ordinary
 * connections. Dial resolves the server, loads the roots, starts a Core and waits for its
 * handshake. Core then runs two tasks: Receive feeds datagrams to the library, whose callbacks
 * fill the StreamState objects and wake whoever waits, and Send writes packets whenever Kick has
 * marked the connection dirty. A Stream shares its StreamState with the Core, so readers and
 * writers touch queues and offsets while Send does the packet work. The first failure is kept in
 * the Core, passed to its streams, and checked before the library is used again.
 */
#include "duvu/common/quic/client.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include <boost/asio/ip/udp.hpp>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/loop.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/async/wait.h"
#include "duvu/common/net/socket/endpoint.h"
#include "duvu/common/platform/filesystem/filesystem.h"
#include "duvu/common/secure/system_roots.h"

namespace duvu::quic {
namespace {

// What a stream or the connection may receive before the reader has taken it.
constexpr uint64_t kStreamWindow = 256 * 1024;
// Shared by all streams. Four streams with full, unread windows of 256 KiB use it up, so bytes
// that are read or thrown away must be granted again or the whole connection stalls.
constexpr uint64_t kConnectionWindow = 1024 * 1024;
// What a writer may leave unacknowledged before it waits.
constexpr size_t kMostUnacked = 256 * 1024;
// What GnuTLS may negotiate for QUIC: TLS 1.3 alone, without the compatibility mode.
constexpr const char* kPriority =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-CCM:"
    "-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:+GROUP-SECP521R1:%DISABLE_TLS13_COMPAT_MODE";

// Given both for a close from this side and for one by the peer.
const Error ErrConnectionClosed{"QUIC connection closed"};

// The certificates that the client trusts: those of the configured file, or else the system's roots, the
// same as the core's other TLS clients start from on every system.
struct Roots {
  // Dial fills one of the two: this text when a CA file is configured, else the list below.
  std::string pem;
  std::vector<Bytes> der;
};

// ngtcp2 reads the number as nanoseconds. ArmTimer turns the library's deadlines straight back
// into a TimePoint, so both directions must use this one clock.
ngtcp2_tstamp Timestamp() { return static_cast<ngtcp2_tstamp>(Now().time_since_epoch().count()); }

void Random(uint8_t* out, size_t size) { (void)gnutls_rnd(GNUTLS_RND_RANDOM, out, size); }

Error LibraryError(std::string_view what, int code) { return Fail(what, ": ", ngtcp2_strerror(code)); }

// One stream's buffers and progress. The Core's map and the Stream share it, so it can still be
// read after the library has closed the stream and the map has dropped it.
struct StreamState {
  int64_t id = -1;
  // Received and not yet read.
  Bytes received;
  bool fin_received = false;
  // What was written and is not yet acknowledged, a piece for each write. The library points into the pieces
  // until they are acknowledged, so they never move.
  struct Piece {
    uint64_t offset;
    Bytes data;
  };
  // Adding at the back and removing at the front of a deque leaves the other pieces where they
  // are, which the library's pointers rely on.
  std::deque<Piece> unacked;
  // Offsets in the stream: all written, taken by the library, acknowledged.
  uint64_t written = 0;
  // The three keep the order acked <= handed <= written. Bytes between acked and handed may have
  // to be sent again, so their pieces must stay.
  uint64_t handed = 0;
  uint64_t acked = 0;
  // Set by CloseStream without a reset; from then on writes are refused with ErrClosedPipe.
  bool fin_wanted = false;
  bool fin_sent = false;
  // The first reason to fail. Readers still get what is in received before they see it.
  std::optional<Error> failure;
  // Readers and writers wait on the same queue, so each has to test its own condition again after
  // waking.
  WaitQueue changed;

  // An end without any bytes counts too: with handed equal to written, a wanted and unsent end
  // still gives true.
  bool HasToSend() const { return !failure && (handed < written || (fin_wanted && !fin_sent)); }
  // What the library has not taken yet, as at most `most` parts.
  size_t Unhanded(ngtcp2_vec* out, size_t most) {
    size_t count = 0;
    for (Piece& piece : unacked) {
      const uint64_t end = piece.offset + piece.data.size();
      if (end <= handed) continue;
      if (count == most) break;
      // The first part may begin inside a piece. With pieces of 100 bytes at 0 and 50 at 100, and
      // handed at 120, the first is skipped and the second gives its last 30 bytes, from 20 on.
      const size_t start = static_cast<size_t>(std::max(handed, piece.offset) - piece.offset);
      out[count++] = {piece.data.data() + start, piece.data.size() - start};
    }
    return count;
  }
  // Frees whole pieces only. With pieces ending at 100 and 150, an acknowledgement up to 120 drops
  // the first and keeps all of the second until 150 is reached.
  void Acknowledged(uint64_t end) {
    acked = std::max(acked, end);
    while (!unacked.empty() && unacked.front().offset + unacked.front().data.size() <= acked)
      unacked.pop_front();
  }
  // Keeps the first reason, so a later local close does not hide why the stream really ended.
  void Fail(Error why) {
    if (!failure) failure = std::move(why);
    changed.WakeAll();
  }
};

// Owns the socket, the TLS session and the ngtcp2 connection. Streams and the client handle share
// it, and its tasks and the library hold bare pointers to it, so it must stay at one address.
class Core : public std::enable_shared_from_this<Core> {
 public:
  explicit Core(std::unique_ptr<net::UdpSocket> socket) : socket_(std::move(socket)) {}

  ~Core() {
    // The tasks use this and conn_, so they end before anything is freed. After that the
    // connection goes before the session it uses, and the session before its credentials. Each
    // handle may still be null when Start failed early.
    tasks_.Abort();
    if (conn_) ngtcp2_conn_del(conn_);
    if (session_) gnutls_deinit(session_);
    if (credentials_) gnutls_certificate_free_credentials(credentials_);
  }

  Result<> Start(const net::Destination& server, const ClientConfig& config, const Roots& roots);
  // Woken through changed_ by OnHandshakeCompleted or by Die. Other events wake it as well, hence
  // the loop, and a failure wins over a finished handshake.
  Task<Result<>> Handshake() {
    while (!handshake_done_ && !failure_) CO_TRY(co_await changed_.Wait());
    if (failure_) co_return *failure_;
    co_return {};
  }

  Task<Result<std::shared_ptr<StreamState>>> Open();
  // Leaves the writing to Send. The flag keeps the request even when Send is busy inside
  // WritePackets and is not waiting on changed_.
  void Kick() {
    dirty_ = true;
    changed_.WakeAll();
  }
  void CloseStream(StreamState& stream, bool reset);
  // Grants the peer again what a reader took; the connection's share also for a stream that has ended.
  void Consumed(const StreamState& stream, size_t count) {
    if (failure_) return;
    if (!stream.failure) ngtcp2_conn_extend_max_stream_offset(conn_, stream.id, count);
    ngtcp2_conn_extend_max_offset(conn_, count);
    // The new limits reach the peer in a packet, so Send has to run even when there is no data to
    // write.
    Kick();
  }
  void Close(uint64_t code, std::string_view reason);

  bool Active() const { return !failure_; }
  const std::string& Alpn() const { return alpn_; }

 private:
  // Takes the pointer that Start gave the library. Callbacks run inside a library call, where
  // ngtcp2 does not allow packets to be read or written, so they change state and wake tasks
  // instead.
  static Core& Of(void* user_data) { return *static_cast<Core*>(user_data); }
  // Reads conn_ at the time of the call, which lets SetUpTLS hand out ref_ before the connection
  // exists.
  static ngtcp2_conn* GetConn(ngtcp2_crypto_conn_ref* ref) {
    return static_cast<Core*>(ref->user_data)->conn_;
  }

  Result<> SetUpTLS(const ClientConfig& config, const Roots& roots);
  void Die(Error why);
  // Tells the peer why the connection ends, where the library has anything to say, and ends it here.
  void CloseWith(const ngtcp2_connection_close_error& reason, Error why);
  Task<> Receive();
  Task<> Send();
  Task<Result<>> WritePackets();
  Task<Result<>> SendPacket(ByteView packet) { return socket_->SendTo(packet, remote_); }
  void ArmTimer();
  void OnExpiry();
  // Null once a stream has been closed and dropped; the callbacks then ignore the event.
  StreamState* Find(int64_t id) {
    auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : it->second.get();
  }

  static int OnHandshakeCompleted(ngtcp2_conn*, void* user_data);
  static int OnStreamData(ngtcp2_conn*, uint32_t flags, int64_t id, uint64_t, const uint8_t* data,
                          size_t size, void* user_data, void*);
  static int OnAcked(ngtcp2_conn*, int64_t id, uint64_t offset, uint64_t size, void* user_data, void*);
  static int OnStreamClose(ngtcp2_conn*, uint32_t, int64_t id, uint64_t code, void* user_data, void*);
  static int OnStreamReset(ngtcp2_conn*, int64_t id, uint64_t, uint64_t code, void* user_data, void*);
  static int OnCredit(ngtcp2_conn*, uint64_t, void* user_data);
  static int OnStreamCredit(ngtcp2_conn*, int64_t, uint64_t, void* user_data, void*);
  static void OnRandom(uint8_t* out, size_t size, const ngtcp2_rand_ctx*) { Random(out, size); }
  static int OnNewConnectionID(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token, size_t size, void*);

  std::unique_ptr<net::UdpSocket> socket_;
  net::Destination remote_;
  // path_ points into these two and is passed again with each received packet, so they have to
  // live as long as the Core.
  sockaddr_storage local_address_{};
  sockaddr_storage remote_address_{};
  ngtcp2_path path_{};
  ngtcp2_crypto_conn_ref ref_{&GetConn, this};
  gnutls_certificate_credentials_t credentials_ = nullptr;
  gnutls_session_t session_ = nullptr;
  ngtcp2_conn* conn_ = nullptr;
  bool handshake_done_ = false;
  // Starts out true, so Send writes the first handshake packet without being kicked.
  bool dirty_ = true;
  std::string alpn_;
  // Set once, by Die. Whoever is about to use conn_ tests it first, again after each wait.
  std::optional<Error> failure_;
  std::map<int64_t, std::shared_ptr<StreamState>> streams_;
  // Shared by Handshake, Open and Send, each of which checks its own condition after waking.
  WaitQueue changed_;
  Timer timer_{[this] { OnExpiry(); }};
  TaskGroup tasks_;
};

// Returns the length in use, which differs between IPv4 and IPv6 while the storage has room for
// both.
size_t ToSockaddr(const net::Destination& destination, sockaddr_storage& out) {
  const boost::asio::ip::udp::endpoint endpoint(net::ToAsio(destination.Address), destination.Port);
  std::memcpy(&out, endpoint.data(), endpoint.size());
  return endpoint.size();
}

// Copies nothing: the bytes must outlive the GnuTLS call. The cast is there because the C struct
// has no const pointer.
gnutls_datum_t Datum(ByteView bytes) {
  return {const_cast<unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size())};
}

// Each handle goes into a member as soon as it is made, so the destructor frees it when a later
// step fails.
Result<> Core::SetUpTLS(const ClientConfig& config, const Roots& roots) {
  if (gnutls_certificate_allocate_credentials(&credentials_) != 0) return Fail("cannot make TLS credentials");
  // How many certificates GnuTLS accepted. A PEM file of three gives 3 and a parse error gives a
  // negative number; in the other case each accepted root adds one. Zero or less stops the
  // connection here.
  int trusted = 0;
  if (!config.CAFile.empty()) {
    const gnutls_datum_t pem = Datum(AsBytes(roots.pem));
    trusted = gnutls_certificate_set_x509_trust_mem(credentials_, &pem, GNUTLS_X509_FMT_PEM);
  }
  for (const Bytes& root : roots.der) {
    const gnutls_datum_t der = Datum(root);
    // OpenSSL takes some that GnuTLS refuses; the others still count.
    if (gnutls_certificate_set_x509_trust_mem(credentials_, &der, GNUTLS_X509_FMT_DER) > 0) ++trusted;
  }
  if (trusted <= 0)
    return Fail("no trusted certificates in ", config.CAFile.empty() ? "the system" : config.CAFile);

  // No early data and no resumption: every connection makes a full handshake, as the core's other TLS
  // clients.
  if (gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NO_END_OF_EARLY_DATA | GNUTLS_NO_TICKETS) != 0)
    return Fail("cannot start a TLS session");
  if (gnutls_priority_set_direct(session_, kPriority, nullptr) != 0) return Fail("cannot set TLS priorities");
  if (ngtcp2_crypto_gnutls_configure_client_session(session_) != 0) return Fail("cannot set up QUIC TLS");
  // ngtcp2's GnuTLS helper expects a ngtcp2_crypto_conn_ref behind the session pointer and reaches
  // the connection through GetConn, so this must be ref_ and not the Core itself.
  gnutls_session_set_ptr(session_, &ref_);
  if (gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_) != 0)
    return Fail("cannot set TLS credentials");

  // The entries point into config.Alpn, which has to stay unchanged until they are handed over
  // below.
  std::vector<gnutls_datum_t> protocols;
  for (const std::string& protocol : config.Alpn)
    protocols.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(protocol.data())),
                         static_cast<unsigned>(protocol.size())});
  if (!protocols.empty() &&
      gnutls_alpn_set_protocols(session_, protocols.data(), static_cast<unsigned>(protocols.size()), 0) != 0)
    return Fail("cannot offer the protocols");

  const std::string& name = config.ServerName;
  // An address is checked against the certificate but is never a server name.
  if (!net::ParseAddress(name).IsIP())
    gnutls_server_name_set(session_, GNUTLS_NAME_DNS, name.data(), name.size());
  // The check runs within the handshake, so a wrong certificate ends it and shows up in Receive as
  // a TLS alert. GnuTLS keeps the pointer to the name, not a copy: config must live until the
  // handshake is over, as it does in Dial.
  gnutls_session_set_verify_cert(session_, name.c_str(), 0);
  return {};
}

Result<> Core::Start(const net::Destination& server, const ClientConfig& config, const Roots& roots) {
  remote_ = server;
  TRY(SetUpTLS(config, roots));

  path_.local.addr = reinterpret_cast<ngtcp2_sockaddr*>(&local_address_);
  path_.local.addrlen = ToSockaddr(socket_->LocalAddr(), local_address_);
  path_.remote.addr = reinterpret_cast<ngtcp2_sockaddr*>(&remote_address_);
  path_.remote.addrlen = ToSockaddr(server, remote_address_);

  ngtcp2_callbacks callbacks{};
  // The library's own helpers do the cryptography and the handshake messages; the callbacks set
  // from rand on are the Core's.
  callbacks.client_initial = ngtcp2_crypto_client_initial_cb;
  callbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
  callbacks.encrypt = ngtcp2_crypto_encrypt_cb;
  callbacks.decrypt = ngtcp2_crypto_decrypt_cb;
  callbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
  callbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
  callbacks.update_key = ngtcp2_crypto_update_key_cb;
  callbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
  callbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
  callbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
  callbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
  callbacks.rand = &OnRandom;
  callbacks.get_new_connection_id = &OnNewConnectionID;
  callbacks.handshake_completed = &OnHandshakeCompleted;
  callbacks.recv_stream_data = &OnStreamData;
  callbacks.acked_stream_data_offset = &OnAcked;
  callbacks.stream_close = &OnStreamClose;
  callbacks.stream_reset = &OnStreamReset;
  callbacks.extend_max_local_streams_bidi = &OnCredit;
  callbacks.extend_max_stream_data = &OnStreamCredit;

  ngtcp2_settings settings;
  ngtcp2_settings_default(&settings);
  // Must come from the same clock as the later timestamps, since the library measures its
  // time-outs from here.
  settings.initial_ts = Timestamp();
  settings.handshake_timeout = static_cast<ngtcp2_duration>(config.HandshakeTimeout.count());

  ngtcp2_transport_params params;
  ngtcp2_transport_params_default(&params);
  // Local means opened by this side, so this is the window for what the server sends on the
  // client's streams.
  params.initial_max_stream_data_bidi_local = kStreamWindow;
  params.initial_max_data = kConnectionWindow;
  // The server opens no streams of its own here.
  params.initial_max_streams_bidi = 0;
  params.initial_max_streams_uni = 0;
  // QUIC uses the shorter of the two sides' limits, so the server may make it end sooner.
  params.max_idle_timeout = static_cast<ngtcp2_duration>(config.IdleTimeout.count());

  // The client makes up both IDs: a random first one for the server, and its own, whose 8 bytes
  // the server puts into its packets.
  ngtcp2_cid dcid, scid;
  dcid.datalen = NGTCP2_MIN_INITIAL_DCIDLEN;
  Random(dcid.data, dcid.datalen);
  scid.datalen = 8;
  Random(scid.data, scid.datalen);
  const int made = ngtcp2_conn_client_new(&conn_, &dcid, &scid, &path_, NGTCP2_PROTO_VER_V1, &callbacks,
                                          &settings, &params, nullptr, this);
  if (made != 0) return LibraryError("cannot make a QUIC connection", made);
  // Needed before the first packet, because writing that one already starts the TLS handshake.
  ngtcp2_conn_set_tls_native_handle(conn_, session_);

  // Last, because both tasks use conn_ and the session from their first step.
  tasks_.Spawn([this]() -> Task<> { co_await Receive(); });
  tasks_.Spawn([this]() -> Task<> { co_await Send(); });
  return {};
}

// Later calls change nothing, so the first cause is the one reported. Waking changed_ lets
// Handshake, Open and Send see the failure and finish.
void Core::Die(Error why) {
  if (failure_) return;
  failure_ = why;
  timer_.Stop();
  for (auto& [id, stream] : streams_) stream->Fail(why);
  changed_.WakeAll();
}

Task<> Core::Receive() {
  while (!failure_) {
    Result<buf::MultiBuffer> datagrams = co_await socket_->Receive();
    if (!datagrams) {
      Die(Fail("QUIC socket failed").Base(datagrams.error()));
      break;
    }
    // The whole batch is read before the one Kick below, so acknowledgements and window updates
    // for several datagrams can share packets.
    for (const buf::Buffer& datagram : *datagrams) {
      if (failure_) break;
      // Only the server's packets; anyone else's are dropped.
      if (datagram.UDP && (datagram.UDP->Address != remote_.Address || datagram.UDP->Port != remote_.Port))
        continue;
      ngtcp2_pkt_info info{};
      const int read =
          ngtcp2_conn_read_pkt(conn_, &path_, &info, datagram.Bytes().data(), datagram.Len(), Timestamp());
      // A packet that the library drops changes nothing.
      if (read == 0 || read == NGTCP2_ERR_DISCARD_PKT) continue;
      // The peer has closed, or the connection is to go without a word.
      if (read == NGTCP2_ERR_DRAINING || read == NGTCP2_ERR_DROP_CONN) {
        Die(read == NGTCP2_ERR_DRAINING ? ErrConnectionClosed
                                        : LibraryError("QUIC connection dropped", read));
        break;
      }
      Error why = LibraryError("QUIC connection failed", read);
      // The library's code says just that TLS failed; the alert tells which problem it was, such
      // as a bad certificate.
      if (read == NGTCP2_ERR_CRYPTO) {
        const auto alert = static_cast<gnutls_alert_description_t>(ngtcp2_conn_get_tls_alert(conn_));
        why = Fail("QUIC handshake failed: ", gnutls_alert_get_strname(alert));
      }
      ngtcp2_connection_close_error reason;
      ngtcp2_connection_close_error_set_transport_error_liberr(&reason, read, nullptr, 0);
      CloseWith(reason, std::move(why));
    }
    Kick();
  }
}

Task<> Core::Send() {
  while (!failure_) {
    while (!dirty_ && !failure_) {
      if (!co_await changed_.Wait()) co_return;
    }
    // Cleared before writing, not after: a Kick that comes while WritePackets waits for the socket
    // sets it again and causes another round.
    dirty_ = false;
    if (failure_) break;
    if (Result<> sent = co_await WritePackets(); !sent) Die(sent.error());
    // Reading, writing and expiry all move the library's next deadline. Receive and OnExpiry end
    // in a Kick, so arming here covers them too.
    ArmTimer();
  }
}

Task<Result<>> Core::WritePackets() {
  const size_t most = ngtcp2_conn_get_max_tx_udp_payload_size(conn_);
  Bytes packet(std::max<size_t>(most, NGTCP2_MAX_UDP_PAYLOAD_SIZE));
  // Holds shares of the streams because each send may suspend, and OnStreamClose may then change
  // the map.
  std::vector<std::shared_ptr<StreamState>> sending;
  for (const auto& [id, stream] : streams_) {
    if (stream->HasToSend()) sending.push_back(stream);
  }
  // The streams' data first, then whatever else the connection has to say.
  sending.push_back(nullptr);
  for (const std::shared_ptr<StreamState>& stream : sending) {
    for (;;) {
      // The connection may have failed while the last packet was being sent.
      if (failure_) co_return {};
      if (stream && !stream->HasToSend()) break;
      ngtcp2_vec data[16];
      size_t parts = 0;
      uint32_t flags = 0;
      int64_t id = -1;
      if (stream) {
        id = stream->id;
        parts = stream->Unhanded(data, std::size(data));
        if (stream->fin_wanted) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
      }
      ngtcp2_pkt_info info{};
      ngtcp2_ssize taken = -1;
      const ngtcp2_ssize size = ngtcp2_conn_writev_stream(conn_, nullptr, &info, packet.data(), packet.size(),
                                                          &taken, flags, id, data, parts, Timestamp());
      // This stream cannot send now: its flow control is used up or it has been closed. The others
      // still get their turn, and OnStreamCredit kicks again when the window grows.
      if (size == NGTCP2_ERR_STREAM_DATA_BLOCKED || size == NGTCP2_ERR_STREAM_SHUT_WR ||
          size == NGTCP2_ERR_STREAM_NOT_FOUND)
        break;
      if (size < 0) co_return LibraryError("cannot write QUIC packets", static_cast<int>(size));
      // A negative count means that the packet carries no data of this stream, for example
      // handshake data alone; the loop then offers the same bytes again. With 3000 bytes waiting
      // and 1200 taken, the next round starts 1200 further on.
      if (stream && taken >= 0) {
        stream->handed += static_cast<uint64_t>(taken);
        if ((flags & NGTCP2_WRITE_STREAM_FLAG_FIN) && stream->handed == stream->written)
          stream->fin_sent = true;
      }
      // Nothing more may go out now, for flow or congestion control.
      if (size == 0) {
        // Goes on to the final round without a stream, because acknowledgements may go out even
        // when data may not.
        if (stream) break;
        co_return {};
      }
      // A socket error goes back to Send, which ends the whole connection.
      CO_TRY(co_await SendPacket(ByteView(packet).first(static_cast<size_t>(size))));
    }
  }
  co_return {};
}

void Core::ArmTimer() {
  if (failure_) return;
  const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(conn_);
  // The library's value for having no deadline at all.
  if (expiry == UINT64_MAX) {
    timer_.Stop();
    return;
  }
  // Capped so that a very late deadline does not turn negative in the signed count.
  timer_.StartAt(TimePoint(Duration(static_cast<int64_t>(std::min<ngtcp2_tstamp>(expiry, INT64_MAX)))));
}

// The deadline may stand for a lost packet, a delayed acknowledgement or a time-out. The failures
// here end the connection without telling the peer; otherwise the Kick sends what has become due
// and arms the timer anew.
void Core::OnExpiry() {
  if (failure_) return;
  const int handled = ngtcp2_conn_handle_expiry(conn_, Timestamp());
  if (handled == NGTCP2_ERR_IDLE_CLOSE) return Die(Fail("QUIC connection timed out"));
  if (handled == NGTCP2_ERR_HANDSHAKE_TIMEOUT) return Die(Fail("QUIC handshake timed out"));
  if (handled != 0) return Die(LibraryError("QUIC connection failed", handled));
  Kick();
}

// Holds the Core itself, since its owner may go away during the wait. When the server's stream
// limit is reached, it waits for OnCredit or a failure and tries again with a fresh state.
Task<Result<std::shared_ptr<StreamState>>> Core::Open() {
  const std::shared_ptr<Core> self = shared_from_this();
  for (;;) {
    if (failure_) co_return *failure_;
    auto stream = std::make_shared<StreamState>();
    const int opened = ngtcp2_conn_open_bidi_stream(conn_, &stream->id, stream.get());
    if (opened == 0) {
      streams_.emplace(stream->id, stream);
      co_return stream;
    }
    if (opened != NGTCP2_ERR_STREAM_ID_BLOCKED) co_return LibraryError("cannot open a QUIC stream", opened);
    CO_TRY(co_await changed_.Wait());
  }
}

// With reset, both directions stop at once and unread bytes are dropped. Without it, what was
// written still goes out, followed by the end, and reading goes on.
void Core::CloseStream(StreamState& stream, bool reset) {
  if (failure_ || stream.failure) return;
  if (reset) {
    stream.Fail(ErrClosedConnection);
    // What nobody will read must not shrink what the connection may receive.
    ngtcp2_conn_extend_max_offset(conn_, stream.received.size());
    stream.received.clear();
    ngtcp2_conn_shutdown_stream(conn_, stream.id, 0);
  } else {
    stream.fin_wanted = true;
  }
  Kick();
}

void Core::Close(uint64_t code, std::string_view reason) {
  if (failure_) return;
  ngtcp2_connection_close_error error;
  ngtcp2_connection_close_error_default(&error);
  ngtcp2_connection_close_error_set_application_error(
      &error, code, reinterpret_cast<const uint8_t*>(reason.data()), reason.size());
  CloseWith(error, ErrConnectionClosed);
}

void Core::CloseWith(const ngtcp2_connection_close_error& reason, Error why) {
  if (failure_) return;
  Bytes packet(NGTCP2_MAX_UDP_PAYLOAD_SIZE);
  ngtcp2_pkt_info info{};
  // Zero or an error means that there is nothing to send, and the connection then ends silently.
  const ngtcp2_ssize size = ngtcp2_conn_write_connection_close(conn_, nullptr, &info, packet.data(),
                                                               packet.size(), &reason, Timestamp());
  // Comes before Cancel, so that an error from the cancelled Receive finds failure_ set and cannot
  // replace the real reason.
  Die(std::move(why));
  tasks_.Cancel();
  if (size <= 0) return;
  packet.resize(static_cast<size_t>(size));
  // A last word, which keeps the connection's state until it is sent even when its owner is already gone.
  // The state is let go from the loop rather than from inside its own task.
  tasks_.Spawn([this, self = shared_from_this(), packet = std::move(packet)]() mutable -> Task<> {
    (void)co_await WithTimeout(1s, SendPacket(packet));
    socket_->Close();
    Post([self = std::move(self)] {});
  });
}

int Core::OnHandshakeCompleted(ngtcp2_conn*, void* user_data) {
  Core& core = Of(user_data);
  core.handshake_done_ = true;
  gnutls_datum_t alpn{};
  // Fails when the server chose no protocol, and alpn_ then stays empty.
  if (gnutls_alpn_get_selected_protocol(core.session_, &alpn) == 0)
    core.alpn_.assign(reinterpret_cast<const char*>(alpn.data), alpn.size);
  core.changed_.WakeAll();
  return 0;
}

int Core::OnStreamData(ngtcp2_conn*, uint32_t flags, int64_t id, uint64_t, const uint8_t* data, size_t size,
                       void* user_data, void*) {
  StreamState* stream = Of(user_data).Find(id);
  if (!stream) return 0;
  // The data is valid during the callback alone, so it is copied. No new window is granted here
  // but in Consumed, which limits how much a slow reader can pile up.
  stream->received.insert(stream->received.end(), data, data + size);
  if (flags & NGTCP2_STREAM_DATA_FLAG_FIN) stream->fin_received = true;
  stream->changed.WakeAll();
  return 0;
}

int Core::OnAcked(ngtcp2_conn*, int64_t id, uint64_t offset, uint64_t size, void* user_data, void*) {
  StreamState* stream = Of(user_data).Find(id);
  if (!stream) return 0;
  stream->Acknowledged(offset + size);
  // Lets a writer go on that waits for its unacknowledged bytes to fall to the limit.
  stream->changed.WakeAll();
  return 0;
}

int Core::OnStreamClose(ngtcp2_conn*, uint32_t, int64_t id, uint64_t, void* user_data, void*) {
  Core& core = Of(user_data);
  auto it = core.streams_.find(id);
  if (it == core.streams_.end()) return 0;
  // What was received stays readable; only a stream that ends without its end of data fails.
  if (!it->second->fin_received) it->second->Fail(Fail("QUIC stream closed"));
  it->second->changed.WakeAll();
  core.streams_.erase(it);
  return 0;
}

// Fails both directions of the stream, though bytes that came earlier can still be read.
int Core::OnStreamReset(ngtcp2_conn*, int64_t id, uint64_t, uint64_t code, void* user_data, void*) {
  if (StreamState* stream = Of(user_data).Find(id))
    stream->Fail(Fail("QUIC stream reset by the peer: ", code));
  return 0;
}

int Core::OnCredit(ngtcp2_conn*, uint64_t, void* user_data) {
  Of(user_data).changed_.WakeAll();
  return 0;
}

int Core::OnStreamCredit(ngtcp2_conn*, int64_t id, uint64_t, void* user_data, void*) {
  Core& core = Of(user_data);
  // Without waiting data a larger window changes nothing, so Send is left asleep.
  if (StreamState* stream = core.Find(id); stream && stream->HasToSend()) core.Kick();
  return 0;
}

// The library sets the length. The token lets the peer recognise a stateless reset for this ID.
int Core::OnNewConnectionID(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token, size_t size, void*) {
  cid->datalen = size;
  Random(cid->data, size);
  Random(token, NGTCP2_STATELESS_RESET_TOKENLEN);
  return 0;
}

class Stream final : public net::Connection {
 public:
  Stream(std::shared_ptr<Core> core, std::shared_ptr<StreamState> state, net::Destination remote)
      : core_(std::move(core)), state_(std::move(state)), remote_(std::move(remote)) {}
  ~Stream() override { Close(); }

  // Data comes first, then the end, then the failure: 20 bytes followed by a reset give the 20
  // bytes, and the error on the next call.
  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override {
    const std::shared_ptr<StreamState> state = state_;
    while (state->received.empty() && !state->fin_received && !state->failure)
      CO_TRY(co_await state->changed.Wait());
    if (!state->received.empty()) {
      buf::MultiBuffer out;
      size_t taken = 0;
      while (taken < state->received.size()) {
        // Splits into buffers of at most kSize: two and a half times that much gives three, the
        // last half full.
        const size_t size = std::min(buf::kSize, state->received.size() - taken);
        out.Append(buf::Buffer::FromBytes(ByteView(state->received).subspan(taken, size)));
        taken += size;
      }
      // Emptied as the bytes are granted again. CloseStream grants whatever is still in here, so
      // leftovers would be counted twice.
      state->received.clear();
      core_->Consumed(*state, taken);
      co_return out;
    }
    if (state->fin_received) co_return std::unexpected(ErrEOF);
    co_return *state->failure;
  }

  // Joins the buffers into one piece and queues it before any wait. Success means that the data
  // was accepted, not that the peer has it.
  Task<Result<>> WriteMultiBuffer(buf::MultiBuffer data) override {
    const std::shared_ptr<StreamState> state = state_;
    if (state->failure) co_return *state->failure;
    if (state->fin_wanted) co_return ErrClosedPipe;
    Bytes piece;
    for (const buf::Buffer& buffer : data) Append(piece, buffer.Bytes());
    if (!piece.empty()) {
      state->unacked.push_back({state->written, std::move(piece)});
      state->written += state->unacked.back().data.size();
    }
    core_->Kick();
    // With 300 KiB written and none acknowledged the writer waits until 44 KiB are, which leaves
    // exactly the 256 KiB allowed.
    while (state->written - state->acked > kMostUnacked && !state->failure)
      CO_TRY(co_await state->changed.Wait());
    if (state->failure) co_return *state->failure;
    co_return {};
  }

  Task<Result<>> CloseWrite() override {
    if (state_->failure) co_return *state_->failure;
    core_->CloseStream(*state_, false);
    co_return {};
  }

  void Close() override {
    // When both directions are through there is no reset, so the library can still resend
    // unacknowledged bytes from the state that streams_ holds.
    if (!state_->fin_received || !state_->fin_sent) core_->CloseStream(*state_, true);
    // Must follow CloseStream, which does nothing for a stream that has already failed.
    state_->Fail(ErrClosedConnection);
  }

  net::Destination LocalAddr() const override { return {}; }
  net::Destination RemoteAddr() const override { return remote_; }

 private:
  const std::shared_ptr<Core> core_;
  const std::shared_ptr<StreamState> state_;
  const net::Destination remote_;
};

// The owner's handle. Destroying it closes the connection, while open streams keep the Core alive
// and report the failure.
class ClientConnection final : public Connection {
 public:
  ClientConnection(std::shared_ptr<Core> core, net::Destination remote)
      : core_(std::move(core)), remote_(std::move(remote)) {}
  ~ClientConnection() override { Close(0, {}); }

  Task<Result<net::ConnectionPtr>> OpenStream() override {
    std::shared_ptr<StreamState> state = CO_TRY(co_await core_->Open());
    co_return std::make_unique<Stream>(core_, std::move(state), remote_);
  }
  bool Active() const override { return core_->Active(); }
  std::string Alpn() const override { return core_->Alpn(); }
  void Close(uint64_t code, std::string_view reason) override { core_->Close(code, reason); }

 private:
  const std::shared_ptr<Core> core_;
  const net::Destination remote_;
};

}  // namespace

// Tries just the first resolved address. On an error or cancellation the local share of the Core
// goes, and its destructor stops the tasks and frees the library's state.
Task<Result<std::unique_ptr<Connection>>> Dial(net::Destination server, ClientConfig config) {
  server.Network = net::Network::UDP;
  if (server.Address.IsDomain()) {
    const std::vector<net::Address> ips = CO_TRY(co_await net::Resolve(server.Address.Domain()));
    if (ips.empty()) co_return net::ErrNoSuchHost;
    server.Address = ips.front();
  }
  // The socket must be of the server's address family; port 0 lets the system choose one.
  const net::Destination local = net::UDPDestination(
      server.Address.IsIPv6() ? net::ParseAddress("::") : net::ParseAddress("0.0.0.0"), 0);
  Roots roots;
  if (config.CAFile.empty()) {
    roots.der = CO_TRY(co_await secure::SystemRootsInDer());
  } else {
    // Read by UTF-8 name, which GnuTLS's own file functions do not take on Windows.
    Result<std::string> pem = platform::ReadFile(config.CAFile);
    if (!pem) co_return Error("no trusted certificates in " + config.CAFile).Base(pem.error());
    roots.pem = std::move(*pem);
  }
  auto core = std::make_shared<Core>(CO_TRY(net::ListenUdp(local)));
  CO_TRY(core->Start(server, config, roots));
  CO_TRY(co_await core->Handshake());
  co_return std::make_unique<ClientConnection>(std::move(core), std::move(server));
}

}  // namespace duvu::quic
