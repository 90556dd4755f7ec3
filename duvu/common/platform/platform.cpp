/*
 * Looks up settings and builds the paths that depend on them. A setting is sought under its own
 * name and then under its upper-case one, each time in the process's overrides before the system's
 * environment. Assets and tools lie in the directory that a setting names, or else beside the
 * executable. The overrides are shared by all threads under one mutex.
 */
#include "duvu/common/platform/platform.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "duvu/common/platform/system.h"
#include "duvu/common/text/strings.h"

namespace duvu::platform {
namespace {

std::mutex overrides_mutex;

// The caller holds overrides_mutex. The map is never destroyed, so lookups still work while
// statics are torn down at exit.
std::map<std::string, std::string>& Overrides() {
  static auto& overrides = *new std::map<std::string, std::string>;
  return overrides;
}

std::optional<std::string> Env(const std::string& name) {
  const std::lock_guard lock(overrides_mutex);
  const auto found = Overrides().find(name);
  return found != Overrides().end() ? found->second : SystemEnv(name);
}

}  // namespace

// "duvu.buf.readv" becomes "DUVU_BUF_READV".
std::string NormalizeEnvName(std::string_view name) {
  std::string upper = ToUpper(TrimSpace(name));
  std::ranges::replace(upper, '.', '_');
  return upper;
}

// The name comes before the source: an override under UpperKey loses to a system variable called
// Key.
std::optional<std::string> EnvFlag::Lookup() const {
  return Env(Key).or_else([this] { return Env(UpperKey); });
}

int32_t EnvFlag::GetValueAsInt(int32_t fallback) const {
  return ParseInteger<int32_t>(GetValue()).value_or(fallback);
}

// Without a value the override goes away and the system's variable shows again; an empty string is
// a value and hides it.
void OverrideEnv(const std::string& name, std::optional<std::string> value) {
  const std::lock_guard lock(overrides_mutex);
  if (value) {
    Overrides()[name] = std::move(*value);
  } else {
    Overrides().erase(name);
  }
}

std::string ExecutableDir() { return FromPath(ExecutablePath().parent_path()); }

// Normalizing works on the text alone, without the disk: "/opt/x" and "/a.dat" give
// "/opt/x/a.dat". An empty directory leaves the name as it is, without a leading slash.
std::string JoinPath(std::string_view directory, std::string_view name) {
  // Joined as text: the / of std::filesystem would let an absolute name replace the directory.
  return FromPath(ToPath(Concat(directory, directory.empty() ? "" : "/", name)).lexically_normal());
}

std::string GetAssetLocation(std::string_view name) {
  return JoinPath(EnvFlag("duvu.location.asset").GetValue(ExecutableDir()), name);
}

std::string GetToolLocation(std::string_view name) {
  return JoinPath(EnvFlag("duvu.location.tool").GetValue(ExecutableDir()), Concat(name, kProgramSuffix));
}

}  // namespace duvu::platform
