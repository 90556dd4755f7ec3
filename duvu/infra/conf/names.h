// Maps the names that a key accepts to their meanings.
#pragma once

#include <initializer_list>
#include <optional>
#include <utility>

#include "duvu/common/text/strings.h"

namespace duvu::infra::conf {

// Without regard to case.
template <class T>
std::optional<T> FindName(std::string_view text,
                          std::initializer_list<std::pair<std::string_view, T>> names) {
  for (const auto& [name, meaning] : names) {
    if (EqualFold(text, name)) return meaning;
  }
  return std::nullopt;
}

// Removes the prefix, and tells whether it was there.
inline bool CutPrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace duvu::infra::conf
