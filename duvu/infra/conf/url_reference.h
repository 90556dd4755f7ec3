// A path whose query carries settings for us, such as "/chat?ed=2048". They are taken out before the path is
// used.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace duvu::infra::conf {

class UrlReference {
 public:
  // Nothing for a text with a control character, or with a broken escape outside its query.
  static std::optional<UrlReference> Parse(std::string_view text);

  // Removes the parameter with all its values, and gives the first; empty when there is none.
  std::string Take(const std::string& name);

  // With the query in standard form: sorted by name and percent-encoded.
  std::string String() const;

 private:
  std::string path_;
  std::multimap<std::string, std::string> query_;
  std::string fragment_;  // With its "#".
};

}  // namespace duvu::infra::conf
