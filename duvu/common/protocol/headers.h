// The decoded request and response headers that the proxy protocols share.
#pragma once

#include <optional>

#include "duvu/common/bitmask/bitmask.h"
#include "duvu/common/net/destination.h"
#include "duvu/common/protocol/user.h"

namespace duvu::common::protocol {
class SecurityConfig;
}

namespace duvu::protocol {

enum class RequestCommand : uint8_t { TCP = 1, UDP = 2, Mux = 3 };
enum class TransferType : uint8_t { Stream, Packet };

constexpr TransferType TransferTypeOf(RequestCommand command) {
  return command == RequestCommand::UDP ? TransferType::Packet : TransferType::Stream;
}

// The numbers are those of the configuration record and of the wire.
enum class SecurityType { UNKNOWN = 0, AUTO = 2, AES128_GCM = 3, CHACHA20_POLY1305 = 4, NONE = 5, ZERO = 6 };
std::string ToString(SecurityType type);

// Never AUTO: that, like no record at all, becomes the cipher that is faster on this processor.
SecurityType GetSecurityType(const common::protocol::SecurityConfig* config);

struct RequestHeader {
  net::Destination Destination() const {
    return {Address, Port, Command == RequestCommand::UDP ? net::Network::UDP : net::Network::TCP};
  }

  uint8_t Version = 0;
  RequestCommand Command = RequestCommand::TCP;
  bitmask::Byte Option;
  SecurityType Security = SecurityType::UNKNOWN;
  net::Port Port = 0;
  net::Address Address;
  UserPtr User;
};

// A VMess server's offer of another port and account.
struct CommandSwitchAccount {
  std::optional<net::Address> Host;
  net::Port Port = 0;
  uuid::UUID ID;
  uint32_t Level = 0;
  uint8_t ValidMin = 0;
};

struct ResponseHeader {
  bitmask::Byte Option;
  std::optional<CommandSwitchAccount> Command;
};

}  // namespace duvu::protocol
