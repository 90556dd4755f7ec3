// Every text of the app, in both of its languages.
#pragma once

#include <span>
#include <string_view>

namespace tarvikvpn {

// An empty text is a text: it does not fall back to English. Where a text holds "@", its user replaces it.
struct Message {
  std::string_view key;
  std::u16string_view english;
  std::u16string_view persian;
};

// Sorted by key.
std::span<const Message> catalogue();

}  // namespace tarvikvpn
