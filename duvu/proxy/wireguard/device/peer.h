// One peer of a device: its handshakes, sessions, timers and endpoint. docs/wireguard.md draws the states.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "duvu/proxy/wireguard/device/alarm.h"
#include "duvu/proxy/wireguard/device/cookies.h"
#include "duvu/proxy/wireguard/device/session.h"
#include "duvu/proxy/wireguard/device/settings.h"

namespace duvu::proxy::wireguard::device {

// What all peers of a device share. It outlives them.
struct Shared {
  Host& host;
  Identity identity;
  size_t mtu;
  Alarm alarm{host};
  IndexTable indices;
};

class Peer {
 public:
  // How many packets wait for keys before the oldest is dropped.
  static constexpr size_t kMaxWaiting = 128;

  // The number stands for the peer in the log.
  Peer(Shared& shared, const PeerSettings& settings, size_t number);
  Peer(const Peer&) = delete;

  const EndpointPtr& CurrentEndpoint() const { return endpoint_; }

  void Up(TimePoint now);
  void RunTimers(TimePoint now);

  // Seals the packet in its frame (see Device::Encrypt). Without keys it keeps a copy, and gives nothing.
  ByteSpan Encrypt(ByteSpan frame, size_t size, TimePoint now);
  // The padded packet; nothing for a keep-alive and for whatever is refused.
  ByteSpan Decrypt(const TransportHeader& header, ByteSpan sealed, const EndpointPtr& from, TimePoint now);

  Result<> OnInitiation(Responder responder, const Initiation& message, const EndpointPtr& from,
                        TimePoint now);
  Result<> OnResponse(const Response& message, const EndpointPtr& from, TimePoint now);
  void OnCookieReply(const CookieReply& reply, TimePoint now) { macs_.Accept(reply, now); }

 private:
  struct Attempt {
    Initiator initiator;
    IndexTable::Lease index;
  };

  bool CanSend(TimePoint now) const { return current_ && current_->CanSend(now); }
  Session* FindSession(const Index& index) const;

  ByteSpan Seal(ByteSpan frame, size_t size, TimePoint now);
  void SendCopy(ByteView packet, TimePoint now);
  void SendKeepalive(TimePoint now);
  void SendWaiting(TimePoint now);

  void WantHandshake(TimePoint now);
  void RetryHandshake(TimePoint now);
  void SendInitiation(TimePoint now);
  void SendHandshake(ByteSpan message, TimePoint now);
  void EndAttempt();
  void Establish(std::unique_ptr<Session> session);

  void HeardFrom(const EndpointPtr& from, TimePoint now);
  void PutOffPersistentKeepalive(TimePoint now);
  void Trace(std::string_view what) const;

  Shared& shared_;
  const size_t number_;
  const Key public_key_;
  const Secret preshared_key_;
  const std::chrono::seconds persistent_interval_;
  EndpointPtr endpoint_;  // set whenever there is a session
  MacWriter macs_;

  std::optional<Attempt> attempt_;
  TimePoint give_up_at_;
  TimePoint may_initiate_at_ = TimePoint::min();
  TimePoint may_respond_at_ = TimePoint::min();
  Timestamp newest_initiation_{};

  std::unique_ptr<Session> previous_;     // still opens what was under way at a rekey
  std::unique_ptr<Session> current_;      // the only one that seals
  std::unique_ptr<Session> unconfirmed_;  // we answered, and the initiator has not used it yet
  std::deque<Bytes> waiting_;
  std::chrono::milliseconds silence_jitter_{};  // drawn for each session, to keep it off the data path

  Deadline retry_{shared_.alarm};        // set for as long as we want a handshake
  Deadline acknowledge_{shared_.alarm};  // data came, and nothing has gone back
  Deadline silence_{shared_.alarm};      // data went, and nothing has come back
  Deadline persistent_keepalive_{shared_.alarm};
  Deadline erase_keys_{shared_.alarm};
};

}  // namespace duvu::proxy::wireguard::device
