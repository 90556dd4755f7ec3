// The 16 bytes that identify a VLESS or VMess user. They are the user's whole credential: never log one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "duvu/common/bytes/bytes.h"
#include "duvu/common/errors/errors.h"

namespace duvu::uuid {

struct UUID {
  std::string String() const;
  auto operator<=>(const UUID&) const = default;

  std::array<uint8_t, 16> Bytes{};
};

// A random one, of version 4.
UUID New();

// The hexadecimal form, with or without dashes. A text of 1 to 30 bytes stands for its name-based UUID.
Result<UUID> ParseString(std::string_view text);

}  // namespace duvu::uuid

template <>
struct std::hash<duvu::uuid::UUID> {
  size_t operator()(const duvu::uuid::UUID& id) const {
    return std::hash<std::string_view>()(duvu::AsText(id.Bytes));
  }
};
