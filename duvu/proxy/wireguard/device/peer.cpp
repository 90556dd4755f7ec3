/*
 * Keeps one peer's sessions, handshake attempt, waiting packets and timers. A packet is sealed
 * with the current session, or waits while a handshake is sought. As initiator, the peer makes a
 * session current when the response arrives; as responder, it holds the session unconfirmed until
 * the first message opens with it. The session replaced stays as the previous one, to open what is
 * still under way. The methods set timers, and RunTimers acts on those that are due.
 */
#include "duvu/proxy/wireguard/device/peer.h"

#include <algorithm>

#include "duvu/proxy/wireguard/device/protocol_limits.h"

namespace duvu::proxy::wireguard::device {
namespace {

using std::chrono::milliseconds;

constexpr size_t kPaddingUnit = 16;
constexpr milliseconds kMinInitiationGap{20};
constexpr auto kEraseAfterTime = 3 * kRejectAfterTime;

// Keeps two peers from retrying in step for ever.
milliseconds Jitter() { return milliseconds(crypto::RandomBelow(334)); }

// Seconds go in the first 8 bytes and nanoseconds in the last 4, both big-endian, so comparing
// bytes compares times. Clearing the low 24 bits leaves steps of about 16.8 ms: 500,000,000 ns
// becomes 486,539,264. Two times within one step give equal timestamps, and the peer refuses the
// second as a replay.
Timestamp ToTimestamp(std::chrono::system_clock::time_point time) {
  constexpr uint64_t kUnixEpoch = (uint64_t{1} << 62) + 10;
  // A precise clock would tell the peer more about this machine than it needs.
  constexpr uint32_t kCoarse = ~uint32_t{0xffffff};
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto nanoseconds = static_cast<uint32_t>(std::chrono::nanoseconds(time - seconds).count());
  Timestamp timestamp;
  std::ranges::copy(BigEndian<uint64_t>(kUnixEpoch + seconds.time_since_epoch().count()), timestamp.begin());
  std::ranges::copy(BigEndian(nanoseconds & kCoarse), timestamp.begin() + 8);
  return timestamp;
}

// Padding hides a packet's exact length, but must not push it over the MTU.
size_t PaddedSize(size_t size, size_t mtu) {
  const size_t rounded = (size + kPaddingUnit - 1) / kPaddingUnit * kPaddingUnit;
  return size <= mtu ? std::min(rounded, mtu) : rounded;
}

}  // namespace

Peer::Peer(Shared& shared, const PeerSettings& settings, size_t number)
    : shared_(shared),
      number_(number),
      public_key_(settings.public_key),
      preshared_key_(settings.preshared_key),
      persistent_interval_(settings.persistent_keepalive),
      endpoint_(settings.endpoint),
      macs_(settings.public_key) {}

void Peer::Up(TimePoint now) {
  if (persistent_interval_.count() != 0) SendKeepalive(now);
}

void Peer::RunTimers(TimePoint now) {
  // Keys go first, so that the timers below do not send with a session that is due for erasure.
  if (erase_keys_.Poll(now)) {
    Trace("erasing the keys of an idle session");
    previous_.reset();
    current_.reset();
    unconfirmed_.reset();
  }
  if (retry_.Poll(now)) RetryHandshake(now);
  if (silence_.Poll(now)) WantHandshake(now);
  if (acknowledge_.Poll(now)) SendKeepalive(now);
  if (persistent_keepalive_.Poll(now)) SendKeepalive(now);
}

ByteSpan Peer::Encrypt(ByteSpan frame, size_t size, TimePoint now) {
  if (CanSend(now)) [[likely]] {
    return Seal(frame, size, now);
  }
  // When the queue is full the oldest packet gives way. Packets are copied because the frame
  // belongs to the caller.
  if (waiting_.size() == kMaxWaiting) waiting_.pop_front();
  const ByteView packet = frame.subspan(sizeof(TransportHeader), size);
  waiting_.emplace_back(packet.begin(), packet.end());
  WantHandshake(now);
  return {};
}

// Needs a current session: callers either ask CanSend first or have just established one.
ByteSpan Peer::Seal(ByteSpan frame, size_t size, TimePoint now) {
  const size_t padded = PaddedSize(size, shared_.mtu);
  std::ranges::fill(frame.subspan(sizeof(TransportHeader) + size, padded - size), 0);
  const ByteSpan message = current_->Seal(frame, padded);

  // Any message tells the peer that we heard it, so no separate acknowledgement is due.
  acknowledge_.Clear();
  // Only data expects an answer. A timer already running is left alone, so it counts from the
  // first unanswered packet, not the latest.
  if (size != 0 && !silence_.IsSet()) silence_.Set(now + kKeepaliveTimeout + kRekeyTimeout + silence_jitter_);
  PutOffPersistentKeepalive(now);
  if (current_->IsDueAfterSending(now)) WantHandshake(now);
  return message;
}

void Peer::SendCopy(ByteView packet, TimePoint now) {
  // Padding adds at most 15 bytes, so one unit is room enough.
  Bytes frame(sizeof(TransportHeader) + packet.size() + kPaddingUnit + kTagSize);
  std::ranges::copy(packet, frame.begin() + sizeof(TransportHeader));
  shared_.host.Send(Seal(frame, packet.size(), now), endpoint_);
}

void Peer::SendKeepalive(TimePoint now) {
  if (CanSend(now)) return SendCopy({}, now);
  // Moved on before the handshake is tried, because SendInitiation may return without sending
  // anything, and the timer must still run again.
  PutOffPersistentKeepalive(now);
  WantHandshake(now);
}

void Peer::SendWaiting(TimePoint now) {
  // Seal may call WantHandshake in this loop. That first moves give_up_at_ past now, so it does
  // not reach the branch that clears the queue.
  for (const Bytes& packet : waiting_) SendCopy(packet, now);
  waiting_.clear();
}

Session* Peer::FindSession(const Index& index) const {
  for (Session* session : {current_.get(), previous_.get(), unconfirmed_.get()}) {
    if (session && session->LocalIndex() == index) return session;
  }
  return nullptr;
}

ByteSpan Peer::Decrypt(const TransportHeader& header, ByteSpan sealed, const EndpointPtr& from,
                       TimePoint now) {
  Session* const session = FindSession(header.receiver);
  if (!session) return {};
  const std::optional<ByteSpan> plaintext = session->Open(header, sealed, now);
  if (!plaintext) return {};

  // Only a message that opened gets here, so a forged one can neither move the endpoint nor quiet
  // the silence timer.
  HeardFrom(from, now);
  // Keep-alives are not acknowledged, or two idle peers would answer each other without end.
  if (!plaintext->empty() && !acknowledge_.IsSet()) acknowledge_.Set(now + kKeepaliveTimeout);
  // The first message under this session proves that the initiator has its keys, so we may now
  // send with it.
  if (session == unconfirmed_.get()) {
    Establish(std::move(unconfirmed_));
    SendWaiting(now);
  }
  // A current session exists here: Establish fills current_ whenever it fills previous_, and an
  // unconfirmed session has just become current.
  if (current_->IsDueAfterReceiving(now)) WantHandshake(now);
  return *plaintext;
}

// Each call extends the deadline but leaves a running attempt's timer alone, so steady traffic
// does not send initiations any faster.
void Peer::WantHandshake(TimePoint now) {
  give_up_at_ = now + kRekeyAttemptTime;
  if (!retry_.IsSet()) RetryHandshake(now);
}

void Peer::RetryHandshake(TimePoint now) {
  if (now >= give_up_at_) {
    Trace("no handshake response, giving up");
    EndAttempt();
    waiting_.clear();
  } else if (now < may_initiate_at_) {
    retry_.Set(may_initiate_at_ + Jitter());
  } else {
    // Set before sending, so that a failure in SendInitiation still leads to another try.
    retry_.Set(now + kRekeyTimeout + Jitter());
    SendInitiation(now);
  }
}

void Peer::SendInitiation(TimePoint now) {
  if (!endpoint_) return Trace("no known endpoint");
  Initiation message{};
  Result<Initiator> initiator =
      Initiator::Begin(shared_.identity, public_key_, ToTimestamp(shared_.host.WallNow()), message);
  if (!initiator) return Trace(initiator.error().String());
  // Replaces any earlier attempt and frees its index, so a late response to the older initiation
  // finds nothing. The new index is drawn while the old one is still held, so the two differ.
  attempt_.emplace(Attempt{*std::move(initiator), {shared_.indices, *this}});
  message.sender = attempt_->index.Get();
  Trace("sending a handshake initiation");
  SendHandshake(WireBytes(message), now);
}

void Peer::SendHandshake(ByteSpan message, TimePoint now) {
  macs_.Sign(message, now);
  may_initiate_at_ = now + kRekeyTimeout;
  PutOffPersistentKeepalive(now);
  shared_.host.Send(message, endpoint_);
}

Result<> Peer::OnInitiation(Responder responder, const Initiation& message, const EndpointPtr& from,
                            TimePoint now) {
  const Timestamp timestamp = TRY(responder.Authenticate(shared_.identity, message));
  // Authenticate has proven the timestamp by now. It is recorded only once the response is built,
  // so a failure before that does not use it up.
  if (timestamp <= newest_initiation_) return Fail("replayed initiation");
  if (now < may_respond_at_) return Fail("too many initiations");

  Response response{.receiver = message.sender};
  const SessionKeys keys = TRY(responder.Finish(preshared_key_, response));
  newest_initiation_ = timestamp;
  may_respond_at_ = now + kMinInitiationGap;
  unconfirmed_ = std::make_unique<Session>(Session::Role::kResponder, keys,
                                           IndexTable::Lease(shared_.indices, *this), message.sender, now);
  erase_keys_.Set(now + kEraseAfterTime);
  // Must come before the response is sent: it sets the endpoint to answer, and there may have been
  // none.
  HeardFrom(from, now);
  response.sender = unconfirmed_->LocalIndex();
  SendHandshake(WireBytes(response), now);
  return {};
}

Result<> Peer::OnResponse(const Response& message, const EndpointPtr& from, TimePoint now) {
  // The index may belong to one of this peer's sessions instead of the attempt.
  if (!attempt_ || attempt_->index.Get() != message.receiver) return Fail("unexpected response");
  const SessionKeys keys = TRY(attempt_->initiator.Finish(shared_.identity, preshared_key_, message));
  // When both sides began at once, the other session must not become the current one later: each side would
  // end up as a responder, and neither would renew. It stays only to open what the peer seals with it.
  if (unconfirmed_) current_ = std::move(unconfirmed_);
  // The index lease moves into the session, so when Establish ends the attempt the index stays
  // taken.
  Establish(std::make_unique<Session>(Session::Role::kInitiator, keys, std::move(attempt_->index),
                                      message.sender, now));
  erase_keys_.Set(now + kEraseAfterTime);
  HeardFrom(from, now);
  // The responder may not use the session before we have.
  if (waiting_.empty()) SendKeepalive(now);
  SendWaiting(now);
  return {};
}

// Drops the older previous session and ends our own attempt, even when the peer's handshake was
// the one that succeeded.
void Peer::Establish(std::unique_ptr<Session> session) {
  previous_ = std::exchange(current_, std::move(session));
  silence_jitter_ = Jitter();
  EndAttempt();
  Trace("handshake complete");
}

void Peer::EndAttempt() {
  attempt_.reset();
  retry_.Clear();
}

// Callers must have authenticated the message first, since later datagrams go to this endpoint.
void Peer::HeardFrom(const EndpointPtr& from, TimePoint now) {
  if (endpoint_ != from) endpoint_ = from;
  silence_.Clear();
  PutOffPersistentKeepalive(now);
}

// Traffic in either direction restarts the interval, so these keep-alives go out only on a quiet
// link. An interval of zero turns them off.
void Peer::PutOffPersistentKeepalive(TimePoint now) {
  if (persistent_interval_.count() != 0) persistent_keepalive_.Set(now + persistent_interval_);
}

void Peer::Trace(std::string_view what) const { shared_.host.Trace(Concat("peer ", number_, ": ", what)); }

}  // namespace duvu::proxy::wireguard::device
