/*
 * Both directions make room for the longest possible result, convert once and cut it to the length
 * that Windows reports, which is 0 for empty text.
 */
#include "duvu/common/platform/file/wide_windows.h"

#include <windows.h>

namespace duvu::platform {

std::wstring ToWide(std::string_view text) {
  // A byte of UTF-8 never yields more than one UTF-16 unit.
  std::wstring wide(text.size(), 0);
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, text.data(), text.size(), wide.data(), wide.size()));
  return wide;
}

std::string FromWide(std::wstring_view text) {
  // A unit takes at most 3 bytes; a surrogate pair takes 4 for its two.
  std::string narrow(3 * text.size(), 0);
  narrow.resize(::WideCharToMultiByte(CP_UTF8, 0, text.data(), text.size(), narrow.data(), narrow.size(),
                                      nullptr, nullptr));
  return narrow;
}

}  // namespace duvu::platform
