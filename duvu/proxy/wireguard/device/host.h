// What a WireGuard device needs of its owner: a clock, a timer, a way out for datagrams, and a log.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "duvu/common/async/clock.h"
#include "duvu/common/bytes/bytes.h"

namespace duvu::proxy::wireguard::device {

// Where a peer is reached. The owner derives from it and adds whatever it needs for sending. The device
// keeps, for each peer, the endpoint of the last authentic message.
class Endpoint {
 public:
  virtual ~Endpoint() = default;

  // The 4 or 16 bytes of the address, then the two of the port.
  virtual Bytes DstToBytes() const = 0;
};

using EndpointPtr = std::shared_ptr<Endpoint>;

// None of these may call back into the device.
class Host {
 public:
  virtual ~Host() = default;

  virtual TimePoint Now() const = 0;
  // Dates handshakes: a peer refuses one that is not newer than the last.
  virtual std::chrono::system_clock::time_point WallNow() const = 0;

  // Asks for a call of Device::RunTimers at that instant, in place of any asked for before.
  virtual void WakeAt(TimePoint when) = 0;

  // Sends a message that the device made by itself: a handshake, a keep-alive, or a packet that had to wait
  // for keys. The bytes may be changed, and are gone after the call. A failure is simply a lost datagram.
  virtual void Send(ByteSpan datagram, const EndpointPtr& to) = 0;

  // A line for the debug log. It never holds a key.
  virtual void Trace(std::string_view line) = 0;
};

}  // namespace duvu::proxy::wireguard::device
