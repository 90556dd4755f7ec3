#include "duvu/infra/conf/url_reference.h"

#include <algorithm>

#include "duvu/common/encoding/percent.h"
#include "duvu/common/text/strings.h"

namespace duvu::infra::conf {

std::optional<UrlReference> UrlReference::Parse(std::string_view text) {
  if (std::ranges::any_of(text, [](unsigned char c) { return c < ' ' || c == 0x7f; })) return std::nullopt;
  UrlReference reference;
  const size_t hash = std::min(text.find('#'), text.size());
  const size_t mark = std::min(text.find('?'), hash);
  reference.path_ = text.substr(0, mark);
  reference.fragment_ = text.substr(hash);
  if (!encoding::DecodeQueryComponent(reference.path_) ||
      !encoding::DecodeQueryComponent(reference.fragment_))
    return std::nullopt;
  if (mark == hash) return reference;

  for (const std::string_view pair : Split(text.substr(mark + 1, hash - mark - 1), '&')) {
    const size_t equals = pair.find('=');
    const auto name = encoding::DecodeQueryComponent(pair.substr(0, equals));
    const auto value = encoding::DecodeQueryComponent(equals == pair.npos ? "" : pair.substr(equals + 1));
    if (!pair.empty() && name && value) reference.query_.emplace(*name, *value);
  }
  return reference;
}

std::string UrlReference::Take(const std::string& name) {
  const auto [first, end] = query_.equal_range(name);
  std::string value = first == end ? "" : first->second;
  query_.erase(first, end);
  return value;
}

std::string UrlReference::String() const {
  std::string text = path_;
  char separator = '?';
  for (const auto& [name, value] : query_) {
    text +=
        Concat(separator, encoding::EncodeQueryComponent(name), '=', encoding::EncodeQueryComponent(value));
    separator = '&';
  }
  return text + fragment_;
}

}  // namespace duvu::infra::conf
