#include "duvu/core/format/format.h"

#include <map>

#include "duvu/common/text/strings.h"

namespace duvu::core {
namespace {

std::map<std::string, ConfigFormat> by_name;
std::map<std::string, const ConfigFormat*> by_extension;

}  // namespace

Result<> RegisterConfigLoader(ConfigFormat format) {
  const auto [entry, name_was_free] = by_name.emplace(ToLower(format.Name), format);
  if (!name_was_free) return Fail(format.Name, " already registered.").WithPath("core");
  for (const std::string& extension : format.Extension) {
    const auto [holder, was_free] = by_extension.emplace(ToLower(extension), &entry->second);
    if (!was_free) return Fail(extension, " already registered to ", holder->second->Name).WithPath("core");
  }
  return {};
}

const ConfigFormat* FindConfigFormat(std::string_view name) {
  const std::string key = ToLower(name);
  if (const auto named = by_name.find(key); named != by_name.end()) return &named->second;
  const auto holder = by_extension.find(key);
  return holder == by_extension.end() ? nullptr : holder->second;
}

}  // namespace duvu::core
