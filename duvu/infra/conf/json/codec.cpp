#include "duvu/infra/conf/json/codec.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::infra::conf::json {
namespace {

std::string_view Describe(Kind kind) {
  constexpr std::string_view kNames[] = {"nothing", "null",   "a boolean", "a number",
                                         "a text",  "a list", "an object"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace

Result<> detail::Expect(const Value& value, Kind kind) {
  if (value.kind != kind) return Fail("expected ", Describe(kind), ", found ", Describe(value.kind));
  return {};
}

Result<> DecodeObject(const Value& value, const Fields& fields) {
  TRY(detail::Expect(value, Kind::kObject));
  for (size_t i = 0; i < value.items.size(); ++i) {
    const auto field =
        std::ranges::find_if(fields, [&](const Field& each) { return EqualFold(each.key(), value.keys[i]); });
    if (field != fields.end()) TRY(Wrap(field->Read(value.items[i]), "in \"", field->key(), '"'));
  }
  return {};
}

Value EncodeObject(const Fields& fields) {
  Value object{Kind::kObject};
  for (const Field& field : fields) {
    Value item = field.Write();
    if (item.IsGiven()) object.Add(std::string(field.key()), std::move(item));
  }
  return object;
}

}  // namespace duvu::infra::conf::json
