#include "duvu/common/protocol/bittorrent/sniff.h"

#include "duvu/common/async/clock.h"
#include "duvu/common/bytes/cursor.h"

namespace duvu::protocol::bittorrent {
namespace {

const Error ErrNotBittorrent{"not bittorrent header"};
constexpr size_t kHeaderSize = 20;

// Much ordinary UDP has the shape of a uTP header, so this test errs towards no: it passes only on a clock
// that stands within a thousand days of the Unix epoch.
bool IsRecent(std::chrono::microseconds timestamp) {
  return std::chrono::abs(WallNow().time_since_epoch() - timestamp) <= std::chrono::days(1000);
}

}  // namespace

Result<SniffHeader> SniffBittorrent(ByteView data) {
  if (data.size() < kHeaderSize) return ErrNotEnoughInfo;
  if (data[0] != 19 || !AsText(data.subspan(1)).starts_with("BitTorrent protocol")) return ErrNotBittorrent;
  return SniffHeader{"bittorrent"};
}

Result<SniffHeader> SniffUTP(ByteView datagram) {
  if (datagram.size() < kHeaderSize) return ErrNotEnoughInfo;
  ByteCursor in(datagram);
  const auto type_and_version = in.Read<uint8_t>();
  if (type_and_version >> 4 > 4 || (type_and_version & 15) != 1) return ErrNotBittorrent;

  for (auto extension = in.Read<uint8_t>(); extension != 0 && !in.Overrun();) {
    if (extension != 1) return ErrNotBittorrent;
    extension = in.Read<uint8_t>();
    in.TakePrefixed<uint8_t>();
  }
  in.Take(2);  // connection id
  const std::chrono::microseconds timestamp(in.Read<uint32_t>());
  if (in.Overrun()) return ErrNotEnoughInfo;
  if (!IsRecent(timestamp)) return ErrNotBittorrent;
  return SniffHeader{"bittorrent"};
}

}  // namespace duvu::protocol::bittorrent
