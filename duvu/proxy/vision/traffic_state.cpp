#include "duvu/proxy/vision/traffic_state.h"

#include <algorithm>

#include <fmt/core.h>

namespace duvu::proxy::vision {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kClientHandshake = "\x16\x03", kServerHandshake = "\x16\x03\x03";
constexpr uint8_t kClientHello = 1, kServerHello = 2;
constexpr size_t kRecordHeaderSize = 5;
constexpr size_t kSessionIDLengthAt = 43;
constexpr size_t kShortestTls13Hello = 79;
constexpr std::string_view kSupportedVersionTls13 = "\x00\x2b\x00\x02\x03\x04"sv;

struct Suite {
  uint16_t code;
  std::string_view name;
  bool allows_direct_copy;
};

constexpr Suite kTls13Suites[] = {
    {0x1301, "TLS_AES_128_GCM_SHA256", true},       {0x1302, "TLS_AES_256_GCM_SHA384", true},
    {0x1303, "TLS_CHACHA20_POLY1305_SHA256", true}, {0x1304, "TLS_AES_128_CCM_SHA256", true},
    {0x1305, "TLS_AES_128_CCM_8_SHA256", false},
};

bool StartsHello(const buf::Buffer& buffer, std::string_view record, uint8_t type) {
  return buffer.Len() > kRecordHeaderSize && buffer.String().starts_with(record) &&
         buffer.Byte(kRecordHeaderSize) == type;
}

void BeginServerHello(ByteView hello, TrafficState& state) {
  state.RemainingServerHello = kRecordHeaderSize + LoadBigEndian<uint16_t>(hello.subspan(3));
  state.IsTLS = state.IsTLS12orAbove = true;
  if (std::min(hello.size(), state.RemainingServerHello) < kShortestTls13Hello) {
    return LogInfo(state.Session, "VisionFilterTls short server hello, tls 1.2 or older? ", hello.size(), " ",
                   state.RemainingServerHello);
  }
  const size_t cipher_at = kSessionIDLengthAt + 1 + hello[kSessionIDLengthAt];
  if (cipher_at + 2 <= hello.size()) state.Cipher = LoadBigEndian<uint16_t>(hello.subspan(cipher_at));
}

// Tells whether the version is now known.
bool InspectServerHello(std::string_view part, TrafficState& state) {
  const std::string_view inside = part.substr(0, state.RemainingServerHello);
  state.RemainingServerHello -= inside.size();
  if (inside.contains(kSupportedVersionTls13)) {
    const Suite* suite = std::ranges::find(kTls13Suites, state.Cipher, &Suite::code);
    const bool known = suite != std::end(kTls13Suites);
    state.EnableDirectCopy = known && suite->allows_direct_copy;
    LogInfo(state.Session, "VisionFilterTls found tls 1.3! ", part.size(), " ",
            known ? std::string(suite->name) : fmt::format("Old cipher: {:x}", state.Cipher));
    return true;
  }
  if (state.RemainingServerHello == 0) {
    LogInfo(state.Session, "VisionFilterTls found tls 1.2! ", part.size());
    return true;
  }
  LogInfo(state.Session, "VisionFilterTls inconclusive server hello ", part.size(), " ",
          state.RemainingServerHello);
  return false;
}

}  // namespace

void VisionFilterTls(const buf::MultiBuffer& payload, TrafficState& state) {
  if (state.NumberOfPacketToFilter <= 0) return;
  for (const buf::Buffer& buffer : payload) {
    --state.NumberOfPacketToFilter;
    if (StartsHello(buffer, kServerHandshake, kServerHello)) {
      BeginServerHello(buffer.Bytes(), state);
    } else if (StartsHello(buffer, kClientHandshake, kClientHello)) {
      state.IsTLS = true;
      LogInfo(state.Session, "VisionFilterTls found tls client hello! ", payload.Len());
    }
    if (state.RemainingServerHello > 0 && InspectServerHello(buffer.String(), state)) {
      state.NumberOfPacketToFilter = 0;
      return;
    }
  }
  if (state.NumberOfPacketToFilter <= 0)
    LogInfo(state.Session, "VisionFilterTls stop filtering", payload.Len());
}

}  // namespace duvu::proxy::vision
