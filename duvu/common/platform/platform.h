// The core's environment settings and the places of its files. Texts are UTF-8. Safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duvu::platform {

// "duvu.location.asset" gives "DUVU_LOCATION_ASSET".
std::string NormalizeEnvName(std::string_view name);

// A setting that is read afresh at every use, under its dotted name first and then under its upper-case one.
struct EnvFlag {
  explicit EnvFlag(std::string_view name) : Key(name), UpperKey(NormalizeEnvName(name)) {}

  std::optional<std::string> Lookup() const;
  std::string GetValue(std::string fallback = {}) const { return Lookup().value_or(std::move(fallback)); }
  int32_t GetValueAsInt(int32_t fallback) const;

  std::string Key;
  std::string UpperKey;
};

// Sets a variable as EnvFlag sees it, or takes that back. The real environment stays as it is, because
// changing it races with other threads.
void OverrideEnv(const std::string& name, std::optional<std::string> value);

// Empty when it cannot be found.
std::string ExecutableDir();

// Joined and normalised; an empty directory gives the name alone.
std::string JoinPath(std::string_view directory, std::string_view name);

std::string GetAssetLocation(std::string_view name);
std::string GetToolLocation(std::string_view name);

}  // namespace duvu::platform
