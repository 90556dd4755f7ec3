#include "duvu/infra/conf/string_list.h"

#include "duvu/common/text/strings.h"
#include "duvu/infra/conf/json/codec.h"

namespace duvu::infra::conf {

Result<> StringList::UnmarshalJSON(const json::Value& value) {
  if (value.kind == json::Kind::kText) {
    clear();
    for (const std::string_view part : Split(value.text, ',')) emplace_back(part);
  } else if (!json::Decode<vector>(value, *this)) {
    return Fail("unknown format of a string list: ", json::Write(value));
  }
  return {};
}

json::Value StringList::MarshalJSON() { return json::Encode<vector>(*this); }

}  // namespace duvu::infra::conf
