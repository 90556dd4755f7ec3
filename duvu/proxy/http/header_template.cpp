#include "duvu/proxy/http/header_template.h"

#include "duvu/common/text/strings.h"

namespace duvu::proxy::http {
namespace {

std::optional<std::string> Print(std::string_view action, std::string_view name,
                                 const net::Destination& end) {
  if (!action.starts_with(name)) return std::nullopt;
  const std::string_view part = action.substr(name.size());
  if (part.empty()) return end.String();
  if (part == ".Address") return end.Address.String();
  if (part == ".Port") return std::to_string(end.Port);
  if (part == ".Network") return ToString(end.Network);
  return std::nullopt;
}

}  // namespace

Result<std::string> FillTemplate(std::string_view text, const net::Destination& source,
                                 const net::Destination& target) {
  std::string filled;
  for (size_t open; (open = text.find("{{")) != text.npos;) {
    const size_t close = text.find("}}", open);
    if (close == text.npos) return Fail("unclosed action");
    const std::string_view action = TrimSpace(text.substr(open + 2, close - open - 2));
    auto printed = Print(action, ".Source", source);
    if (!printed) printed = Print(action, ".Target", target);
    if (!printed) return Fail("unknown action: ", action);
    filled += Concat(text.substr(0, open), *printed);
    text.remove_prefix(close + 2);
  }
  return filled.append(text);
}

}  // namespace duvu::proxy::http
