#include "duvu/common/strmatcher/matcher.h"

namespace duvu::strmatcher {

Result<Matcher> Matcher::New(Type type, std::string pattern) {
  Require(type <= Type::Regex, "Unknown type");
  Matcher matcher(type, std::move(pattern));
  if (type == Type::Regex) matcher.regex_ = TRY(Regex::Compile(matcher.pattern_));
  return matcher;
}

bool Matcher::Match(std::string_view text) const {
  switch (type_) {
    case Type::Full:
      return text == pattern_;
    case Type::Substr:
      return text.contains(pattern_);
    case Type::Domain:
      return AnySuffix(text, [this](std::string_view suffix) { return suffix == pattern_; });
    case Type::Regex:
      return regex_->Match(text);
  }
}

std::string Matcher::String() const {
  constexpr const char* kPrefixes[] = {"full:", "keyword:", "domain:", "regexp:"};
  return kPrefixes[static_cast<int>(type_)] + pattern_;
}

}  // namespace duvu::strmatcher
