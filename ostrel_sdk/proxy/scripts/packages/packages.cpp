/*
 * Looks up an import path, by exact match, in a table of package texts compiled into the program;
 * an unknown path gives nullopt.
 */
#include "ostrel_sdk/proxy/scripts/packages/packages.h"

#include <utility>

namespace ostrel::scripts {

std::optional<std::string_view> FindPackage(std::string_view import_path) {
  static constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
#include "package_texts.inc"
  };
  for (const auto& [path, text] : kTexts) {
    if (path == import_path) return text;
  }
  return std::nullopt;
}

}  // namespace ostrel::scripts
