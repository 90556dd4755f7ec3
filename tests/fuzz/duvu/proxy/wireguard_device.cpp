// Datagrams from the network, as a WireGuard device takes them, and the settings text that makes a device.
// Handshake messages get a right first MAC, so that forged ones reach the handshake itself. A datagram that
// begins as an IP packet, which no WireGuard message does, is sealed first by a second device that plays the
// peer, so that what is inside transport messages is read too.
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
  void Send(ByteSpan datagram, const EndpointPtr&) override {
    sent.emplace_back(datagram.begin(), datagram.end());
  }
  void Trace(std::string_view) override {}
  TimePoint now{};
  std::vector<Bytes> sent;
};

// Hands on what each device sent to the other until neither has anything more to say.
void Exchange(Device& ours, Quiet& our_host, Device& theirs, Quiet& their_host, const EndpointPtr& place) {
  for (int round = 0; round < 8 && !(our_host.sent.empty() && their_host.sent.empty()); ++round) {
    for (Bytes& datagram : std::exchange(their_host.sent, {})) (void)ours.Decrypt(datagram, place);
    for (Bytes& datagram : std::exchange(our_host.sent, {})) (void)theirs.Decrypt(datagram, place);
  }
}

bool IsIpPacket(ByteView datagram) {
  return !datagram.empty() && (datagram[0] >> 4 == 4 || datagram[0] >> 4 == 6);
}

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

  // The peer's first packet waits for a handshake, which the first exchange completes and the packet follows.
  Settings their_settings{.private_key = kTheirs};
  their_settings.peers.push_back({.public_key = Identity(kOurs).public_key,
                                  .allowed_ips = {{Bytes(4, 0), 0}, {Bytes(16, 0), 0}},
                                  .endpoint = peer});
  Quiet their_host;
  Device theirs(their_settings, 1420, their_host);
  theirs.Up();
  bool handshaken = false;

  for (Bytes& datagram : fuzz::MessagesOf(fuzz::BytesOf(data, size))) {
    if (IsIpPacket(datagram)) {
      Bytes frame(Device::kHeadroom + datagram.size() + 1420 + Device::kTailroom);
      std::ranges::copy(datagram, frame.begin() + Device::kHeadroom);
      const auto sealed = theirs.Encrypt(frame, datagram.size());
      if (sealed) (void)device.Decrypt(sealed->bytes, peer);
      if (!std::exchange(handshaken, true)) Exchange(device, host, theirs, their_host, peer);
      continue;
    }
    if ((datagram.size() == sizeof(Initiation) && datagram[0] == 1) ||
        (datagram.size() == sizeof(Response) && datagram[0] == 2))
      macs.Sign(datagram, host.now);
    (void)device.Decrypt(datagram, peer);
    host.now += std::chrono::milliseconds(100);
    device.RunTimers();
  }
  return 0;
}
