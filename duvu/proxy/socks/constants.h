// The numbers of SOCKS 4 and of RFC 1928 and 1929.
#pragma once

#include <cstdint>

namespace duvu::proxy::socks {

inline constexpr uint8_t kSocks4 = 4;
inline constexpr uint8_t kSocks5 = 5;

inline constexpr uint8_t kAuthNotRequired = 0x00;
inline constexpr uint8_t kAuthPassword = 0x02;
inline constexpr uint8_t kAuthNoMatchingMethod = 0xff;
inline constexpr uint8_t kPasswordVersion = 1;
inline constexpr uint8_t kPasswordRefused = 0xff;

inline constexpr uint8_t kConnect = 0x01;
inline constexpr uint8_t kBind = 0x02;
inline constexpr uint8_t kUdpAssociate = 0x03;
// Extensions that ask for a name look-up; they are served as a connect.
inline constexpr uint8_t kResolve = 0xf0;
inline constexpr uint8_t kResolvePointer = 0xf1;

inline constexpr uint8_t kSuccess = 0x00;
inline constexpr uint8_t kCommandNotSupported = 0x07;
inline constexpr uint8_t kSocks4Granted = 90;
inline constexpr uint8_t kSocks4Rejected = 91;

}  // namespace duvu::proxy::socks
