#include "duvu/proxy/fallback/table.h"

#include "duvu/common/text/strings.h"

namespace duvu::proxy::fallback {
namespace {

template <class Map>
const typename Map::mapped_type* FindOrDefault(const Map& map, std::string_view key) {
  auto found = map.find(key);
  if (found == map.end()) found = map.find("");
  return found == map.end() ? nullptr : &found->second;
}

// The path of a request line whose method has 3 to 7 letters; empty for anything else.
std::string_view RequestPath(std::string_view first) {
  constexpr size_t kShortestRequest = 18, kShortestMethod = 3, kLongestMethod = 7;
  const bool http2_preface = first.size() > 4 && first[4] == '*';
  if (first.size() < kShortestRequest || http2_preface) return {};
  const size_t method = first.find(" /", kShortestMethod);
  if (method > kLongestMethod) return {};
  const std::string_view target = first.substr(0, Table::kBytesExamined).substr(method + 1);
  const size_t end = target.find_first_of("? \r\n");
  if (end == target.npos || target[end] == '\r' || target[end] == '\n') return {};
  return target.substr(0, end);
}

}  // namespace

Table::Table(const std::vector<Fallback>& fallbacks) {
  for (const Fallback& fallback : fallbacks) names_[fallback.Name][fallback.Alpn][fallback.Path] = fallback;

  // The default name sorts first, so it is complete by the time that the others inherit from it. A name's own
  // default protocol goes before what the default name offers.
  const Protocols none;
  const Protocols& defaults = names_.contains("") ? names_.at("") : none;
  for (auto& [name, protocols] : names_) {
    for (const auto& [alpn, paths] : defaults) protocols.try_emplace(alpn);
    const Paths own = protocols.contains("") ? protocols.at("") : Paths();
    for (auto& [alpn, paths] : protocols) paths.insert(own.begin(), own.end());
    if (name.empty()) continue;
    for (const auto& [alpn, paths] : defaults) protocols[alpn].insert(paths.begin(), paths.end());
  }
}

// The longest key that occurs in the name. The default occurs in every name.
const Table::Protocols* Table::FindName(std::string_view server_name) const {
  if (const auto exact = names_.find(server_name); exact != names_.end()) return &exact->second;
  const decltype(names_)::value_type* best = nullptr;
  for (const auto& entry : names_) {
    if (server_name.contains(entry.first) && (!best || entry.first.size() > best->first.size()))
      best = &entry;
  }
  return best ? &best->second : nullptr;
}

Result<const Fallback*> Table::Find(std::string_view server_name, std::string_view alpn, ByteView first,
                                    log::SessionID session) const {
  const Protocols* protocols = FindName(ToLower(server_name));
  if (!protocols) return Fail("failed to find the default \"name\" config").AtWarning();
  const Paths* paths = FindOrDefault(*protocols, ToLower(alpn));
  if (!paths) return Fail("failed to find the default \"alpn\" config").AtWarning();

  const bool path_matters = paths->size() > 1 || !paths->contains("");
  const std::string_view path = path_matters ? RequestPath(AsText(first)) : "";
  if (!path.empty()) LogInfo(session, "realPath = ", path);
  const Fallback* fallback = FindOrDefault(*paths, path);
  if (!fallback) return Fail("failed to find the default \"path\" config").AtWarning();
  return fallback;
}

}  // namespace duvu::proxy::fallback
