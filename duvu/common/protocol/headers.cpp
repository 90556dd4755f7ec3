#include "duvu/common/protocol/headers.h"

#include "duvu/common/protocol/headers.pb.h"

namespace duvu::protocol {

std::string ToString(SecurityType type) {
  const auto number = static_cast<int>(type);
  return common::protocol::SecurityType_IsValid(number) ? common::protocol::SecurityType_Name(number)
                                                        : std::to_string(number);
}

SecurityType GetSecurityType(const common::protocol::SecurityConfig* config) {
  const auto type = config ? static_cast<SecurityType>(config->type()) : SecurityType::AUTO;
  if (type != SecurityType::AUTO) return type;
  const bool has_aes_gcm = __builtin_cpu_supports("aes") && __builtin_cpu_supports("pclmul");
  return has_aes_gcm ? SecurityType::AES128_GCM : SecurityType::CHACHA20_POLY1305;
}

}  // namespace duvu::protocol
