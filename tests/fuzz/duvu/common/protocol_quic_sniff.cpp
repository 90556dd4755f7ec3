// A first datagram, as the QUIC sniffer sees it: raw, and as the frames of a client's Initial packet, sealed
// here with the keys that RFC 9001, appendix A, publishes for its connection id, so that they reach the frame
// reader and the ClientHello behind the seal.
#include "duvu/common/crypto/aead.h"
#include "duvu/common/crypto/aes.h"
#include "duvu/common/encoding/hex.h"
#include "duvu/common/protocol/quic/sniff.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace duvu;

namespace {

Bytes Hex(std::string_view text) { return Must(encoding::DecodeHex(text)); }

Bytes Initial(ByteView frames) {
  Bytes plain(frames.begin(), frames.end());
  plain.resize(std::max<size_t>(plain.size(), 4));  // room for the header protection's sample
  Bytes header = Hex("c000000001088394c8f03e5157080000");
  Append(header, BigEndian(static_cast<uint16_t>(0x4000 | (1 + plain.size() + 16))));
  header.push_back(0);
  Bytes packet = header;
  Append(packet, crypto::NewAesGcm(Hex("1f369613dd76d5467730efcbe3b1a22d"))
                     ->Seal(Hex("fa044b2f42a3fd3b46fb255c"), plain, header));
  const auto mask = crypto::AesBlock(Hex("9f50449e04a0e810283a1e9933adedd2"))
                        .Encrypt(ByteView(packet).subspan(header.size() + 3, 16));
  packet.front() ^= mask[0] & 0x0f;
  packet[header.size() - 1] ^= mask[1];
  return packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)protocol::quic::SniffQUIC(fuzz::BytesOf(data, size));
  // The packet's length has two bytes of a varint, 14 bits.
  if (size < 16000) (void)protocol::quic::SniffQUIC(Initial(fuzz::BytesOf(data, size)));
  return 0;
}
