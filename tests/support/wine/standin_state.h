// What the stand-ins for the adapter driver and for netsh share: files in the folder that
// TARVIK_STANDIN_NETWORK names. "adapter" holds the name of the one adapter while it exists, and netsh keeps
// the adapter's address and name server beside it and each command it was given in "netsh.log".
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace standin {

inline std::optional<std::filesystem::path> StateFolder() {
  wchar_t folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"TARVIK_STANDIN_NETWORK", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::filesystem::path(std::wstring(folder, length));
}

inline std::optional<std::string> ReadState(const std::string& name) {
  const auto folder = StateFolder();
  if (!folder) return std::nullopt;
  std::ifstream file(*folder / name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

inline bool WriteState(const std::string& name, const std::string& text, bool append = false) {
  const auto folder = StateFolder();
  if (!folder) return false;
  std::ofstream file(*folder / name, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  return static_cast<bool>(file << text);
}

inline void RemoveState(const std::string& name) {
  if (const auto folder = StateFolder()) DeleteFileW((*folder / name).c_str());
}

inline std::string Utf8(const std::wstring& text) {
  std::string utf8(text.size() * 3, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                                  static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
}

}  // namespace standin
