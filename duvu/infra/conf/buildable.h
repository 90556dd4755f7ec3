// Settings objects whose kind a name selects: a protocol, a header, a response or a strategy.
#pragma once

#include <memory>
#include <span>

#include "duvu/infra/conf/json/codec.h"

namespace duvu::common::serial {
class TypedMessage;
}

namespace duvu::infra::conf {

using common::serial::TypedMessage;

class Buildable {
 public:
  virtual ~Buildable() = default;

  virtual json::Fields Fields() { return {}; }
  // The record of the component that these settings are for.
  virtual Result<TypedMessage> Build() const = 0;
};

using ConfigCreator = std::unique_ptr<Buildable> (*)();

template <class Settings>
std::unique_ptr<Buildable> Create() {
  return std::make_unique<Settings>();
}

struct NamedCreator {
  std::string_view name;  // In lower case.
  ConfigCreator create;
};

// One table of names, and the settings objects that they select.
class JSONConfigLoader {
 public:
  constexpr explicit JSONConfigLoader(std::span<const NamedCreator> cache) : cache_(cache) {}

  // Absent settings count as an empty object.
  Result<std::unique_ptr<Buildable>> LoadWithID(const json::Value& settings, std::string_view id) const;

  // For an object that names its own kind under the key "type".
  Result<std::unique_ptr<Buildable>> Load(const json::Value& object) const;

 private:
  Result<std::unique_ptr<Buildable>> CreateConfig(std::string_view name) const;

  std::span<const NamedCreator> cache_;
};

}  // namespace duvu::infra::conf
