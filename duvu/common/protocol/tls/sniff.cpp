#include "duvu/common/protocol/tls/sniff.h"

#include <optional>

#include "duvu/common/bytes/cursor.h"

namespace duvu::protocol::tls {
namespace {

const Error ErrNotTLS{"not TLS header"};
const Error ErrNotClientHello{"not client hello"};

constexpr uint8_t kHandshakeRecord = 22;
constexpr uint16_t kServerNameExtension = 0;
constexpr uint8_t kHostName = 0;

Result<std::optional<std::string_view>> FindHostName(ByteView extension) {
  ByteCursor in(extension);
  ByteCursor names(in.TakePrefixed<uint16_t>());
  if (in.Overrun() || !in.Empty()) return ErrNotClientHello;
  while (!names.Empty()) {
    const auto type = names.Read<uint8_t>();
    const std::string_view name = AsText(names.TakePrefixed<uint16_t>());
    if (names.Overrun()) return ErrNotClientHello;
    if (type != kHostName) continue;
    if (name.ends_with('.')) return ErrNotClientHello;
    return name;
  }
  return std::nullopt;
}

}  // namespace

Result<SniffHeader> SniffTLS(ByteView data) {
  if (data.size() < 5) return ErrNotEnoughInfo;
  if (data[0] != kHandshakeRecord || data[1] != 3) return ErrNotTLS;
  ByteCursor in(data.subspan(3));
  const ByteView record = in.TakePrefixed<uint16_t>();
  if (in.Overrun()) return ErrNotEnoughInfo;
  std::string server_name = TRY(ReadClientHello(record));
  return SniffHeader{"tls", std::move(server_name)};
}

Result<std::string> ReadClientHello(ByteView message) {
  if (message.size() < 42) return ErrNotEnoughInfo;
  ByteCursor in(message.subspan(38));  // type, length, version, random

  const ByteView session_id = in.TakePrefixed<uint8_t>();
  if (session_id.size() > 32 || in.Rest().size() < 2) return ErrNotEnoughInfo;
  const ByteView cipher_suites = in.TakePrefixed<uint16_t>();
  if (in.Overrun() || cipher_suites.size() % 2 != 0) return ErrNotClientHello;
  in.TakePrefixed<uint8_t>();  // compression methods
  if (in.Overrun()) return ErrNotEnoughInfo;
  ByteCursor extensions(in.TakePrefixed<uint16_t>());
  if (in.Overrun() || !in.Empty()) return ErrNotClientHello;

  while (!extensions.Empty()) {
    const auto type = extensions.Read<uint16_t>();
    const ByteView extension = extensions.TakePrefixed<uint16_t>();
    if (extensions.Overrun()) return ErrNotClientHello;
    if (type != kServerNameExtension) continue;
    if (const auto name = TRY(FindHostName(extension))) return std::string(*name);
  }
  return ErrNotTLS;
}

}  // namespace duvu::protocol::tls
