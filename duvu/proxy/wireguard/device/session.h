// The keys and counters that one handshake gave: seals and opens transport messages in place.
#pragma once

#include <memory>
#include <optional>

#include "duvu/common/crypto/aead.h"
#include "duvu/proxy/wireguard/device/host.h"
#include "duvu/proxy/wireguard/device/index_table.h"
#include "duvu/proxy/wireguard/device/noise.h"
#include "duvu/proxy/wireguard/device/replay_window.h"

namespace duvu::proxy::wireguard::device {

class Session {
 public:
  enum class Role { kInitiator, kResponder };

  Session(Role role, const SessionKeys& keys, IndexTable::Lease local, const Index& remote, TimePoint now);

  const Index& LocalIndex() const { return local_.Get(); }

  bool CanSend(TimePoint now) const;
  // Only the initiator renews by age, so that the two sides do not both begin a handshake.
  bool IsDueAfterSending(TimePoint now) const;
  bool IsDueAfterReceiving(TimePoint now) const;

  // `frame` holds room for the header, `size` bytes of plaintext, and room for the tag. Gives the message.
  ByteSpan Seal(ByteSpan frame, size_t size);
  // Gives the plaintext, unless the message is forged, repeated or too late.
  std::optional<ByteSpan> Open(const TransportHeader& header, ByteSpan sealed, TimePoint now);

 private:
  Role role_;
  TimePoint born_;
  IndexTable::Lease local_;
  Index remote_;
  std::unique_ptr<crypto::Aead> sealer_;
  std::unique_ptr<crypto::Aead> opener_;
  uint64_t sent_ = 0;
  ReplayWindow window_;
};

}  // namespace duvu::proxy::wireguard::device
