// Datagrams from the network, as a WireGuard device takes them, and the settings text that makes a device.
// Handshake messages get a right first MAC, so that forged ones reach the handshake itself.
#include "duvu/proxy/wireguard/device/cookies.h"
#include "duvu/proxy/wireguard/device/device.h"
#include "duvu/proxy/wireguard/device/settings.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;
using namespace duvu::proxy::wireguard::device;

namespace {

Key KeyOf(uint8_t fill) {
  Key key;
  key.fill(fill);
  return key;
}

struct Place final : Endpoint {
  Bytes DstToBytes() const override { return {127, 0, 0, 1, 0x1f, 0x90}; }
};

struct Quiet final : Host {
  TimePoint Now() const override { return now; }
  std::chrono::system_clock::time_point WallNow() const override { return {}; }
  void WakeAt(TimePoint) override {}
  void Send(ByteSpan, const EndpointPtr&) override {}
  void Trace(std::string_view) override {}
  TimePoint now{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ParseSettings(fuzz::TextOf(data, size));

  static const Key kOurs = KeyOf(1), kTheirs = KeyOf(2);
  Settings settings{.private_key = kOurs};
  const EndpointPtr peer = std::make_shared<Place>();
  settings.peers.push_back({.public_key = Identity(kTheirs).public_key,
                            .allowed_ips = {{Bytes{10, 0, 0, 2}, 32}, {Bytes(16, 0xfd), 8}},
                            .endpoint = peer});
  Quiet host;
  Device device(settings, 1420, host);
  device.Up();
  MacWriter macs(Identity(kOurs).public_key);
  for (Bytes& datagram : fuzz::MessagesOf(fuzz::BytesOf(data, size))) {
    if ((datagram.size() == sizeof(Initiation) && datagram[0] == 1) ||
        (datagram.size() == sizeof(Response) && datagram[0] == 2))
      macs.Sign(datagram, host.now);
    (void)device.Decrypt(datagram, peer);
    host.now += std::chrono::milliseconds(100);
    device.RunTimers();
  }
  return 0;
}
