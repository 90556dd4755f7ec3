// The two MACs at the end of a handshake message, which keep strangers from making us do expensive work. The
// first shows that the sender knows our public key. The second, asked for only under load, shows that the
// sender received a cookie at the address that it claims.
#pragma once

#include <map>
#include <optional>

#include "duvu/proxy/wireguard/device/host.h"
#include "duvu/proxy/wireguard/device/messages.h"
#include "duvu/proxy/wireguard/device/secret.h"

namespace duvu::proxy::wireguard::device {

// The sending side, one for each peer.
class MacWriter {
 public:
  explicit MacWriter(const Key& peer);

  // Fills in the MACs that end the message.
  void Sign(ByteSpan message, TimePoint now);
  // Keeps the cookie, if the reply answers the last signed message.
  void Accept(const CookieReply& reply, TimePoint now);

 private:
  Key mac1_key_;
  Key cookie_key_;
  std::optional<Mac> last_mac1_;
  Mac cookie_{};
  TimePoint cookie_expiry_ = TimePoint::min();
};

// The receiving side, one for the device.
class HandshakeGate {
 public:
  // More handshake messages than this in a second count as load.
  static constexpr int kCalmPerSecond = 100;
  // What one address may send in a second under load.
  static constexpr int kPerAddressPerSecond = 20;

  enum class Verdict { kAdmit, kDrop, kDemandCookie };

  explicit HandshakeGate(const Key& own_public_key);

  Verdict Judge(ByteView message, const Endpoint& from, TimePoint now);
  // The answer to a message that was judged kDemandCookie.
  CookieReply Demand(ByteView message, const Index& sender, const Endpoint& from) const;

 private:
  bool CountAndTestLoad(TimePoint now);

  Key mac1_key_;
  Key cookie_key_;
  Secret secret_;
  TimePoint secret_expiry_ = TimePoint::min();

  TimePoint second_ends_ = TimePoint::min();
  TimePoint load_ends_ = TimePoint::min();
  int this_second_ = 0;
  std::map<Bytes, int> this_second_by_address_;
};

}  // namespace duvu::proxy::wireguard::device
