#include "duvu/infra/conf/buildable.h"

#include "duvu/common/text/strings.h"

namespace duvu::infra::conf {

Result<std::unique_ptr<Buildable>> JSONConfigLoader::CreateConfig(std::string_view name) const {
  for (const NamedCreator& entry : cache_) {
    if (entry.name == name) return entry.create();
  }
  return Fail("unknown config id: ", name);
}

Result<std::unique_ptr<Buildable>> JSONConfigLoader::LoadWithID(const json::Value& settings,
                                                                std::string_view id) const {
  std::unique_ptr<Buildable> config = TRY(CreateConfig(ToLower(id)));
  TRY(json::Decode(settings, *config));
  return config;
}

Result<std::unique_ptr<Buildable>> JSONConfigLoader::Load(const json::Value& object) const {
  // Only checks that it is an object.
  if (object.IsGiven()) TRY(json::DecodeObject(object, {}));
  const json::Value* id = object.Find("type");
  if (!id) return Fail("type not found in JSON context").AtError();
  return LoadWithID(object, TRY(json::As<std::string>(*id)));
}

}  // namespace duvu::infra::conf
